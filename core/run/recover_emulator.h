// After the user confirmed re-initialisation following a target failure.
#pragma once

// The target counts as stopped, the error word is cleared and, unless a
// message is still pending, the emulator connection is initialised again
// with the check period back at 1000 ms; output returns to the command area.
void RecoverEmulator();
