// The V850E CALLT table: where "callt n" goes, read through CTBP.
#pragma once
#include "core/runtime/core_types.h"

// CTBP plus the halfword at CTBP + 2 x index; false while the emulator
// cannot give CTBP (running, no such register) or the table is unreadable.
bool ReadCalltEntry(unsigned index, u32* target);
