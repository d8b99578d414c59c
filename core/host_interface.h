// The host services the core needs from whoever plays the front end: message
// boxes, the beep and the clock. The front end and the headless test driver
// fill this record; the defaults show nothing and use the monotonic clock.
#pragma once
#include "core/core_types.h"

enum HostBoxKind : u32 { HostBoxOk = 0, HostBoxOkCancel = 1, HostBoxYesNo = 2 };
enum HostBoxAnswer : int { HostAnswerOk = 1, HostAnswerCancel = 2, HostAnswerYes = 6, HostAnswerNo = 7 };

struct HostInterfaceRecord {
  // text and title are code page 932
  int (*messageBox)(const char* text, const char* title, u32 kind);
  void (*beep)();
  u32 (*tickCount)();
};
extern HostInterfaceRecord HostInterface;

void ResetHostInterface();
// Milliseconds on the host's tick count (wraps at 32 bits).
u32 TickCount();
int ShowHostMessageBox(const char* text, const char* title, u32 kind);
void HostBeep();
