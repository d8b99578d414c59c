// The status the core leaves for the front end's status bar.
#include "core/runtime/core_status.h"

#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/emulator_error_text.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/runtime/string_helpers.h"
#include "resources/string_table.h"

// Turns a kind and a value into the one word that tells the front end what to show. Message,
// string and raw kinds only write the word, while the text-wait kinds hand over MessageText and
// keep yielding until the front end changes the word. A kind outside the enum leaves word, beep
// and error flag alone.
u16 CoreStatusWord = 0;

namespace {
constexpr u16 kTextStatus = 0x4000;
constexpr int kStatusWaitLimit = 1000;
}  // namespace

void SetCoreStatus(u32 value, int kind, const char* text) {
  switch (kind) {
    case StatusMessage:
      CoreStatusWord = static_cast<u16>(value + 1);
      break;
    case StatusString:
      CoreStatusWord = static_cast<u16>(0x8015 + value);
      break;
    case StatusTextWait:
    case StatusTextWaitKey:
      if (text) StrCopyBounded(MessageText, MessageTextSize, text);
      if (!InsideInterpreter) {
        CoreStatusWord = 0x801D;
        break;
      }
      CoreStatusWord = kTextStatus;
      // Each pass gives the front end one turn. The limit of 1000 passes keeps the core from
      // hanging when the word is never taken, and the leftover 0x4000 is then cleared below.
      for (int i = 0; i < kStatusWaitLimit && CoreStatusWord == kTextStatus && InsideInterpreter; ++i) {
        CoreWaitState = kind == StatusTextWait ? WaitBusy : WaitForKey;
        YieldToGui();
        CoreWaitState = WaitRunning;
      }
      if (CoreStatusWord == kTextStatus) CoreStatusWord = 0;
      return;
    case StatusTextRaw:
      CoreStatusWord = static_cast<u16>(0x2001 + value);
      return;
    case StatusRaw:
      CoreStatusWord = static_cast<u16>(value);
      break;
    case StatusStringText:
      CoreStatusWord = static_cast<u16>(0x4015 + value);
      StrCopyBounded(MessageText, MessageTextSize, ResString(static_cast<int>(721 + value)));
      break;
    default:
      return;
  }
  // A pending emulator error silences this one status; with the flag cleared, the next one beeps
  // again.
  if (!EmulatorErrorPending) HostBeep();
  EmulatorErrorPending = 0;
}
