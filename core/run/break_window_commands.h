// The Break window's commands (internal command 0x8300): toggle, delete
// and clear the rows of software break points, hardware break events and
// trigger events.
#pragma once
#include "core/runtime/core_types.h"

// Actions in the top four bits of the parameter word; the row (from 1) in
// its low byte.
enum : u16 {
  BreakRowToggle = 0x0,
  BreakRowQuery = 0x2,
  BreakRowDelete = 0x4,
  BreakRowClearAll = 0x8,
};
constexpr u16 BreakRowCommand(u16 action, u16 row) { return static_cast<u16>(action << 12 | (row & 0xFF)); }

// Carries out the command in the first word of the request block's
// parameter area (cleared when read), then refreshes the Break window
// (request 7) and redraws the code area. A separator row does nothing.
void RunBreakWindowCommand();
