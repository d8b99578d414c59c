// The commands on the code area's cursor row: Come (run to it, F7) and the
// break point toggle (F9), in disassembly and source mode.
#pragma once
#include "core/runtime/core_types.h"

// The address of the cursor row: an instruction row's address in
// disassembly mode; in source mode the address of the row's line (with
// exact, only when that very line has code). false (and a beep with beep)
// when the keys are not in the code area or the row has no address.
bool GetCodeCursorAddress(u32* address, bool exact, bool beep);
// Come: runs to the cursor row and shows the stop.
void ComeToCursor();
// Deletes the break point at the cursor row, or sets one when there was
// none; refused while the target runs.
void ToggleBreakAtCursor();
