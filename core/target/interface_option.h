// The emulator interface number, read from the start-up option text before
// the core starts (the emulator connection opens first).
#pragma once

// Scans SharedTextBuffer for "-ZYN" and a number (above 3 gives 0) and sets
// EmulatorInterfaceNumber. Returns 1 for a malformed "-Z..." option, -1 when
// the text holds something that is no option, else 0.
int ParseInterfaceOption();
