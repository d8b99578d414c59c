// The code area's share of the keys in disassembly mode: the cursor row
// moves a line or a page, scrolling the area at its edges, and the jump
// history is walked. The source view's moves come with the source reader;
// the other code-area keys (inspect, find, break at the cursor, ...) with
// the cursor commands.
#pragma once
#include "core/runtime/core_types.h"

// The code area's share of a key handler slot (scrolling, cursor moves,
// inspect, watch, find, break point at the cursor, module dialog, source
// switch, jump history, clipboard copy). afterCtrlQ tells whether the key
// follows the ^Q prefix; withCharacter whether it carries a character.
// Returns a character for the line editor, or 0.
u8 RunCursorCommandKey(int slot, bool afterCtrlQ, bool withCharacter);
