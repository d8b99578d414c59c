// The status the core leaves for the front end's status bar.
#pragma once
#include "core/runtime/core_types.h"

extern u16 CoreStatusWord;

enum CoreStatusKind {
  StatusMessage = 0,     // message value + 1
  StatusString = 1,      // status string 721 + value
  StatusTextWait = 2,    // MessageText; the core waits (busy) until shown
  StatusTextRaw = 3,     // 0x2001 + value, no beep
  StatusRaw = 4,         // the value itself
  StatusStringText = 5,  // string 721 + value, also into MessageText
  StatusTextWaitKey = 6  // MessageText; the core waits (for a key) until shown
};
// text: for kinds 2 and 6, the text to show (null keeps MessageText).
void SetCoreStatus(u32 value, int kind, const char* text = nullptr);
