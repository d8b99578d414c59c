// The console windows' key map.
#include "frontend/windows/console_key_map.h"

#include <Qt>

namespace {
// Translates Qt key codes for the console windows, by a table for function, movement and editing
// keys and by arithmetic for control characters.
const ConsoleKey ConsoleKeys[] = {
    {Qt::Key_Clear, 0x3E, 0, true},  {Qt::Key_Home, 0x3E, 0, true},  {Qt::Key_Escape, 0, 27, true},
    {Qt::Key_PageUp, 0x37, 0, false}, {Qt::Key_PageDown, 0x36, 0, false}, {Qt::Key_End, 0x3F, 0, true},
    {Qt::Key_Help, 0x3F, 0, true},   {Qt::Key_Left, 0x3B, 0, false}, {Qt::Key_Up, 0x3A, 0, false},
    {Qt::Key_Right, 0x3C, 0, false}, {Qt::Key_Down, 0x3D, 0, false}, {Qt::Key_Insert, 0x38, 0, false},
    {Qt::Key_Delete, 0x39, 0, false}, {Qt::Key_F1, 0x62, 0, false},  {Qt::Key_F2, 0x63, 0, false},
    {Qt::Key_F3, 0x64, 0, false},    {Qt::Key_F4, 0x65, 0, false},   {Qt::Key_F5, 0x66, 0, true},
    {Qt::Key_F6, 0x67, 0, false},    {Qt::Key_F7, 0x68, 0, true},    {Qt::Key_F8, 0x69, 0, true},
    {Qt::Key_F9, 0x6A, 0, false},    {Qt::Key_F10, 0x6B, 0, true},
};
}  // namespace

// The result points into the static table, so it stays valid and must not be freed; a key without
// an entry gives null.
const ConsoleKey* FindConsoleKey(int qtKey) {
  for (const ConsoleKey& k : ConsoleKeys)
    if (k.qtKey == qtKey) return &k;
  return nullptr;
}

// Return, Enter, Backspace and Tab give their character with or without Ctrl; 0 means that the key
// has none.
u16 ControlCharacterOf(int qtKey, bool ctrl) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    default: break;
  }
  // Qt's codes for A to Z are consecutive, so Ctrl+A gives 1, Ctrl+C gives 3 and Ctrl+Z gives 26.
  if (ctrl && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<u16>(qtKey - Qt::Key_A + 1);
  return 0;
}
