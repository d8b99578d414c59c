// Where the user has been in the code area: 32 positions, newest first.
#pragma once
#include "core/runtime/core_types.h"

constexpr int JumpHistorySize = 32;
// Module index for a disassembly position; -1 ends the list.
constexpr i16 JumpDisassemblyModule = -2;
constexpr i16 JumpEndOfList = -1;

struct JumpHistoryEntry {
  i16 module;
  u32 first;       // first row's address (or line in source mode)
  u8 startState;   // kind of the row above the first row
  u16 pcFillRow;   // the row that carried the PC fill, 0 none
};
extern JumpHistoryEntry JumpHistory[JumpHistorySize];
// How far the user has gone back, 0 the newest.
extern u16 JumpHistoryPosition;

void InitJumpHistory();
void ClearJumpHistory();
// Records the current view as entry 0.
void PushJumpHistory();
// direction +1 one entry older, -1 one newer; false when refused.
bool MoveInJumpHistory(int direction);
