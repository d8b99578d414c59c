// The console character sink.
#include "core/console/console_output.h"
#include "core/runtime/abort_with_error.h"
#include "core/runtime/core_messages.h"

#include "core/runtime/coroutine.h"
#include "core/console/format_text.h"
#include "core/console/output_history.h"
#include "core/console/text_screen.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// One bit for each of the sixteen bytes at text that is neither printable
// ASCII nor a tab.
u32 OtherBytes(const u8* text) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  // as signed bytes, the printable ones lie above 0x1F and below 0x7F
  const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
  const __m128i plain = _mm_or_si128(printable, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  return ~static_cast<u32>(_mm_movemask_epi8(plain)) & 0xFFFFu;
}
#endif

// How many of the n bytes at text, from the first on, are printable ASCII
// or tabs: where the host has 16-byte vectors, sixteen are checked at a
// time, the last ones as a whole piece that ends with them.
u32 PlainBytesAt(const u8* text, u32 n) {
  u32 i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    for (; i + 16 <= n; i += 16)
      if (const u32 others = OtherBytes(text + i)) return i + static_cast<u32>(__builtin_ctz(others));
    if (i == n) return n;
    const u32 others = OtherBytes(text + n - 16) >> (16 - (n - i));  // from byte i on
    return others ? i + static_cast<u32>(__builtin_ctz(others)) : n;
  }
#endif
  while (i < n && IsPlainByte(text[i])) ++i;
  return i;
}

// ConPutChar for the leading bytes of the n at text that are a run of
// printable ASCII and tabs, taken by the command area in one piece; returns
// how many (0: none).
u32 PutPlainRun(const u8* text, u32 n) {
  if (CaptureHook || CaptureActive() || ScreenArea != AreaCommand || !ConsoleOutputOn || LogLeadPending) return 0;
  n = PlainBytesAt(text, n);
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
  if (!CaptureHook && CaptureActive() && ScreenArea == AreaCommand && !ConsoleOutputOn) {
    // only the capture buffer takes the text: what fits in one copy when
    // no symbol mark is to be dropped from it
    const u32 limit = CaptureLimit();
    const u32 n = CaptureCount < limit ? static_cast<u32>(strnlen(text, limit - CaptureCount)) : 0;
    if (InsideInterpreter || (!std::memchr(text, 0xFE, n) && !std::memchr(text, 0xFF, n))) {
      std::memcpy(CaptureText + CaptureCount, text, n);
      CaptureCount += n;
      return;
    }
    for (; *text && CaptureCount < limit; ++text) AppendCapture(static_cast<u8>(*text));
    return;
  }
  const u8* at = reinterpret_cast<const u8*>(text);
  for (u32 left = static_cast<u32>(std::strlen(text)); left > 0;) {
    u32 n = PutPlainRun(at, left);
    if (n == 0) {
      ConPutChar(*at);
      n = 1;
    }
    at += n;
    left -= n;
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
