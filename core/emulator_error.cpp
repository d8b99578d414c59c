/*
 * Storage for the emulator's error text, initially empty, and its pending flag.
 */
#include "core/emulator_error.h"

char EmulatorErrorText[EmulatorErrorTextSize];
u16 EmulatorErrorPending = 0;
