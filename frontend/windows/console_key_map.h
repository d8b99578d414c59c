// The console windows' key map: Qt keys to the core's legacy key codes.
#pragma once
#include "core/runtime/core_types.h"

struct ConsoleKey {
  int qtKey;
  u16 keyCode;    // legacy key code, 0 none
  u16 character;  // a character instead (Esc), 0 none
  bool whileMinimised;  // fed while the window is minimised or selecting
};

// The entry of a Qt key, or null for keys that set no key code.
const ConsoleKey* FindConsoleKey(int qtKey);
// The control character Ctrl gives a letter key (Ctrl+A 1 .. Ctrl+Z 26),
// or the character of Enter, Backspace and Tab; 0 none.
u16 ControlCharacterOf(int qtKey, bool ctrl);
