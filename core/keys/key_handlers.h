// The 72 key handlers that the key maps name. A handler performs an action
// and returns 0, or returns a character for the line editor (ESC with a
// pending command letter for the editor's letter commands).
#pragma once
#include "core/runtime/core_types.h"
#include "core/runtime/key_state.h"

constexpr int KeyHandlerCount = 72;
using KeyHandler = u8 (*)(int slot);
extern const KeyHandler KeyHandlerTable[KeyHandlerCount];

// Runs the handler of a slot (slots outside the table do nothing).
u8 RunKeyHandler(int slot);
// The slot of the handler that ran last (-1 none); for diagnostics.
extern int LastKeyHandlerSlot;
