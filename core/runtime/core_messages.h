// Messages of the core: message n is string resource n + 1. They reach the
// user in the command area, in a box, or (outside the core) through
// PendingMessageId for the front end's timer.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 MessageTextSize = 1024;
extern char MessageText[MessageTextSize];
// 1 while a command started by a key or menu runs: errors become boxes.
extern i16 KeyCommandFlag;

// Writes a message into the command area; console output sets it (until
// then messages printed in the core go nowhere).
extern void (*PutMessageText)(const char* text);

// Message n's text (code page 932; "" when the table has none).
const char* MessageString(int n);
void LoadMessageText(int n);
// PendingMessageId for a failure outside the core whose text is the
// emulator's (EmulatorErrorText) rather than a message.
constexpr u16 PendingEmulatorText = 0xFFFF;
// Reports message n (or, for -1, the emulator's text); sets ErrorWord.
// Outside the core it posts n + 1 (PendingEmulatorText for -1).
void ReportError(int n);
// Tells message n without an error: in the command area, or outside the
// core (a dialog's service) as the status message.
void ReportInfo(int n);
// id 0: text; 0xFFFF: the emulator's text; other ids: message id.
void ShowCoreMessage(u32 id, const char* text);
// The box outside the core: leading newline and blanks skipped, titled
// "KESTRAM ERROR"; with bit 1 of QuitFlag it asks whether to end.
void ShowCoreMessageBox(const char* text);
