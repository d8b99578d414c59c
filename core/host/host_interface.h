// The host services the core needs from whoever plays the front end: message
// boxes, the beep, the clocks, the clipboard, help and the setup program. The
// front end and the headless test driver fill this record; the defaults show
// nothing, keep no clipboard and read the system clocks.
#pragma once
#include "core/runtime/core_types.h"

enum HostBoxKind : u32 { HostBoxOk = 0, HostBoxOkCancel = 1, HostBoxYesNo = 2 };
enum HostBoxAnswer : int { HostAnswerOk = 1, HostAnswerCancel = 2, HostAnswerYes = 6, HostAnswerNo = 7 };

struct HostInterfaceRecord {
  // text and title are code page 932
  int (*messageBox)(const char* text, const char* title, u32 kind);
  void (*beep)();
  u32 (*tickCount)();
  // Milliseconds since local midnight.
  u32 (*timeOfDay)();
  // The clipboard's text (code page 932): set it; read at most size - 1
  // bytes, returning the length.
  void (*setClipboardText)(const char* text);
  u32 (*getClipboardText)(char* buffer, u32 size);
  // Help on a context id (0 the contents).
  void (*showHelp)(u32 context);
  // Starts the setup program with its command-line arguments; false when it
  // cannot be run.
  bool (*startSetupProgram)(const char* arguments);
};
extern HostInterfaceRecord HostInterface;

void ResetHostInterface();
// Milliseconds on the host's tick count (wraps at 32 bits).
u32 TickCount();
// Milliseconds since local midnight (0 .. 86,399,999).
u32 TimeOfDayMs();
int ShowHostMessageBox(const char* text, const char* title, u32 kind);
void HostBeep();
void SetHostClipboardText(const char* text);
u32 GetHostClipboardText(char* buffer, u32 size);
void ShowHostHelp(u32 context);
bool StartHostSetupProgram(const char* arguments);
