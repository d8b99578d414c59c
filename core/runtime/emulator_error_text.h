// The emulator's last error text and the flag with which the front end
// learns that it has not been shown yet.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 EmulatorErrorTextSize = 128;
extern char EmulatorErrorText[EmulatorErrorTextSize];
// 1 after a failed call; stays set until the front end has shown the text
// (it clears the flag then), so that a later status cannot hide it.
extern u16 EmulatorErrorPending;
