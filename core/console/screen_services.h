// Small screen services for the front end: the caret, the refresh request
// and the code view's title.
#pragma once
#include "core/runtime/core_types.h"

void PublishCaret(int column, int row);
void HideCaret();
// Inside the coroutine: request 6 (refresh every data window) and yield.
void RequestRefresh();
// The title without the symbol marks 0xFE and 0xFF (at most 254 bytes), or
// "コード" / "Code" when no file is shown; left in PendingCodeTitle.
void SetCodeViewTitle(const char* fileName, int row);

// The code area's block cursor: the attribute nibbles of the cell (and of
// the next cell for a double-byte character) are swapped while it is shown.
void PlaceBlockCursor(int column, int row);
void RemoveBlockCursor();
