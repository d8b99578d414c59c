// The core's exit (the front end's 0xFFFF command): an open output log is
// closed, the state file is written, the key-record file closed, and the
// core idles for ever. A state file that cannot be written is told in a
// box first.
#pragma once

[[noreturn]] void ExitCore();
// Whether the exit could not write the state file (the batch debugger's
// exit status tells it).
bool StateFileLostAtExit();
