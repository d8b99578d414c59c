// The console character sink.
#include "core/console/console_output.h"
#include "core/runtime/abort_with_error.h"
#include "core/runtime/core_messages.h"

#include "core/runtime/coroutine.h"
#include "core/console/format_text.h"
#include "core/console/output_history.h"
#include "core/console/text_screen.h"

u8 LastOutputChar = 0;
u8 ConsoleOutputOn = 0;
u16 OutputLogHandle = 0;
void (*OutputLogWriter)(u16, const u8*, u32) = nullptr;
void (*CaptureHook)(u8) = nullptr;

namespace {
char* CaptureText = nullptr;
u32 CaptureSize = 0;
u32 CaptureCount = 0;
bool LogLeadPending = false;
u8 LogLead = 0;

void LogBytes(const u8* bytes, u32 n) {
  if (OutputLogHandle && OutputLogWriter) OutputLogWriter(OutputLogHandle, bytes, n);
}

u32 CaptureLimit() {
  u32 limit = ScreenColumns > 0 ? static_cast<u32>(ScreenColumns - 1) : 0;
  if (CaptureSize > 0 && limit > CaptureSize - 1) limit = CaptureSize - 1;
  return limit;
}

void AppendCapture(u8 c) {
  if (CaptureCount >= CaptureLimit()) return;
  if (!InsideInterpreter && (c == 0xFE || c == 0xFF)) return;
  CaptureText[CaptureCount++] = static_cast<char>(c);
}
}  // namespace

void BeginCaptureBuffer(char* buffer, u32 size) {
  CaptureText = buffer;
  CaptureSize = size;
  CaptureCount = 0;
  if (buffer && size) buffer[0] = 0;
}

u32 EndCaptureBuffer() {
  u32 n = CaptureCount;
  if (CaptureText && CaptureSize) CaptureText[n < CaptureSize ? n : CaptureSize - 1] = 0;
  CaptureText = nullptr;
  CaptureSize = CaptureCount = 0;
  return n;
}

bool CaptureActive() { return CaptureText != nullptr && CaptureSize > 0; }

u32 CaptureLength() { return CaptureCount; }

bool CaptureFull() { return CaptureActive() && CaptureCount >= CaptureLimit(); }

void WriteOutputLogChar(u8 c) {
  if (LogLeadPending) {
    u8 pair[2] = {LogLead, c};
    LogLeadPending = false;
    LogBytes(pair, 2);
    return;
  }
  if (c == '\n') {
    static const u8 crlf[2] = {13, 10};
    LogBytes(crlf, 2);
  } else if (IsLeadByte(c)) {
    LogLeadPending = true;
    LogLead = c;
  } else if (c >= 0x20 || c == 8 || c == 9) {
    LogBytes(&c, 1);
  }
}

void ConPutChar(u8 c) {
  if (CaptureHook) {
    CaptureHook(c);
    return;
  }
  if (CaptureActive()) AppendCapture(c);
  if (ScreenArea != AreaCommand) {
    ScreenPutChar(c);
    return;
  }
  if (!ConsoleOutputOn) return;
  AppendOutputHistory(c);
  if (c >= 8 && c <= 0xFD) WriteOutputLogChar(c);
  LastOutputChar = c;
}

namespace {
bool IsPlainByte(u8 c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; }

// ConPutChar for the leading bytes of a run of printable ASCII and tabs, taken by
// the command area in one piece; returns how many (0: none).
u32 PutPlainRun(const u8* text) {
  if (CaptureHook || CaptureActive() || ScreenArea != AreaCommand || !ConsoleOutputOn || LogLeadPending) return 0;
  u32 n = 0;
  while (IsPlainByte(text[n])) ++n;
  if (n < 2) return 0;
  n = AppendOutputHistoryRun(text, n);
  if (n == 0) return 0;
  LogBytes(text, n);
  LastOutputChar = text[n - 1];
  return n;
}
}  // namespace

void ConPutString(const char* text) {
  if (!text) return;
  while (*text) {
    const u32 n = PutPlainRun(reinterpret_cast<const u8*>(text));
    if (n != 0)
      text += n;
    else
      ConPutChar(static_cast<u8>(*text++));
  }
}

void ConPutStringFrom(const char* text, u32 n) {
  if (!text) return;
  u32 i = 0;
  while (i < n && text[i]) {
    if (IsLeadByte(static_cast<u8>(text[i])) && text[i + 1])
      i += 2;
    else
      ++i;
  }
  if (i > n) ConPutChar(' ');  // the start fell on a trail byte
  if (i < n) return;           // the text ended before the n-th character
  ConPutString(text + i);
}

void ConPutSigned(const char* text) {
  ConPutString("    ");
  if (!text || text[0] != '-') ConPutChar(' ');
  ConPutString(text);
}

void PrintHexWord(u32 value) { ConsolePrintf("%08lX ", value); }

void NewLineHexWord(u32 value) { ConsolePrintf("\n%08lX ", value); }

namespace {
// Messages of the core and the cleanup of an abandoned command reach the
// console through these.
void EndCaptureOnAbort() {
  if (CaptureActive()) EndCaptureBuffer();
  ConsoleOutputOn = 1;
}
[[maybe_unused]] const bool kConsoleHooksSet =
    (PutMessageText = ConPutString, AbortCleanup.endConsoleCapture = EndCaptureOnAbort, true);
}  // namespace
