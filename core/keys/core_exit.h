// The core's exit (the front end's 0xFFFF command): the state file is
// written, the key-record file closed, and the core idles for ever.
#pragma once

[[noreturn]] void ExitCore();
