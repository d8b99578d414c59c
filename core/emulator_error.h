// The emulator library's last error text and the flag the front end reads.
#pragma once
#include "core/core_types.h"

constexpr u32 EmulatorErrorTextSize = 128;
extern char EmulatorErrorText[EmulatorErrorTextSize];
extern u16 EmulatorErrorPending;
