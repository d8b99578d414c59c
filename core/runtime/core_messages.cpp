// Messages of the core.
#include "core/runtime/core_messages.h"

#include <cstring>

#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/emulator_error_text.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"
#include "core/host/system_error_box.h"
#include "resources/string_table.h"

char MessageText[MessageTextSize];
i16 KeyCommandFlag = 0;

namespace {
void DropMessageText(const char*) {}
}  // namespace
// Starts at a function that discards the text, so callers need no null check before a console is
// attached.
void (*PutMessageText)(const char* text) = DropMessageText;

namespace {
void SetMessageText(const char* text) { StrCopyBounded(MessageText, MessageTextSize, text ? text : ""); }
}  // namespace

// Message numbers are one below their string resource ids: message 114 is string 115. A string
// that is not found gives empty text, not null.
const char* MessageString(int n) {
  const char* s = ResString(n + 1);
  return s ? s : "";
}

void LoadMessageText(int n) { SetMessageText(MessageString(n)); }

void ReportError(int n) {
  if (!InsideInterpreter) {
    // Outside the interpreter nothing is shown here; the string id is left pending, so n = 34 is
    // stored as 35, and a negative n selects the emulator's text.
    PendingMessageId = n < 0 ? PendingEmulatorText : static_cast<u16>(n + 1);
  } else if (KeyCommandFlag) {
    ShowCoreMessage(n < 0 ? 0xFFFF : static_cast<u32>(n), nullptr);
  } else if (n == -1) {
    PutMessageText("\n");
    PutMessageText(EmulatorErrorText);
  } else {
    PutMessageText(MessageString(n));
  }
  ErrorWord = 1;
}

void ReportInfo(int n) {
  if (InsideInterpreter)
    PutMessageText(MessageString(n));
  else
    SetCoreStatus(static_cast<u32>(n), StatusMessage);  // a dialog's service: the status bar says it
}

void ShowCoreMessageBox(const char* text) {
  const char* t = text;
  // Drops the line break that messages may begin with for the console.
  if (*t == '\n') ++t;
  t = SkipBlanksIn(t);
  char box[MessageTextSize + 256];
  StrCopyBounded(box, sizeof box, t);
  // With bit 1 of QuitFlag set the box also asks a question: OK leaves the flag at 1 and the core
  // waiting for a key, any other answer clears it.
  if (QuitFlag & 2) {
    StrAppendBounded(box, sizeof box, "\n");
    StrAppendBounded(box, sizeof box, ResString(803));
    int answer = ShowHostMessageBox(box, KestramErrorTitle, HostBoxOkCancel);
    if (answer == HostAnswerOk) {
      QuitFlag = 1;
      CoreWaitState = WaitForKey;
    } else {
      QuitFlag = 0;
    }
    return;
  }
  ShowHostMessageBox(box, KestramErrorTitle, HostBoxOk);
}

// id 0 takes the caller's text, 0xFFFF the emulator's error text, and other values are message
// numbers.
void ShowCoreMessage(u32 id, const char* text) {
  if (id == 0)
    SetMessageText(text);
  else if (id == 0xFFFF)
    SetMessageText(EmulatorErrorText);
  else
    LoadMessageText(static_cast<int>(id));
  // The interpreter only raises a request, so the text has to stay in MessageText until the box is
  // shown.
  if (InsideInterpreter)
    RaiseGuiRequest(RequestMessageBox);
  else
    ShowCoreMessageBox(MessageText);
}
