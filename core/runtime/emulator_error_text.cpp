// The emulator's last error text and the flag with which the front end
// learns that it has not been shown yet.
#include "core/runtime/emulator_error_text.h"

char EmulatorErrorText[EmulatorErrorTextSize];
u16 EmulatorErrorPending = 0;
