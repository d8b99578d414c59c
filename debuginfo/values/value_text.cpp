// The value printers' output and target reads.
#include "debuginfo/values/value_text.h"

#include <cstdarg>
#include <cstdio>

#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/console/text_screen.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"

// Counts the characters printed for one value and notes failed target reads, so that a printer can
// stop in mid-body. BeginValueText and EndValueText bracket a value and may nest; the outermost
// Begin alone clears the count and the fault note. The put functions all end in ValuePutChar,
// which keeps TextCount right for ValueLineFull.
bool ValueReadFaulted = false;

namespace {
int Depth = 0;
u32 TextCount = 0;

// Clears MemoryFault so that a fault of this read alone shows. An earlier nonzero state is put
// back afterwards; without one, a new fault stays in MemoryFault.
template <class Read> u32 NotedRead(Read read, u32 address) {
  const i16 saved = MemoryFault;
  MemoryFault = 0;
  const u32 value = read(address);
  if (MemoryFault != 0) ValueReadFaulted = true;
  if (saved != 0) MemoryFault = saved;
  return value;
}
}  // namespace

void BeginValueText() {
  if (Depth++ == 0) {
    TextCount = 0;
    ValueReadFaulted = false;
  }
}

void EndValueText() {
  if (Depth > 0) --Depth;
}

void ValuePutChar(u8 c) {
  ++TextCount;
  ConPutChar(c);
}

void ValuePutString(const char* text) {
  while (*text) ValuePutChar(static_cast<u8>(*text++));
}

void ValuePutCounted(const char* text, u32 length) {
  for (u32 i = 0; i < length; ++i) ValuePutChar(static_cast<u8>(text[i]));
}

void ValuePrintf(const char* format, ...) {
  char text[64];
  va_list args;
  va_start(args, format);
  // Text beyond 63 characters is cut off.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ValuePutString(text);
}

void ValuePutUnsigned(u64 value, u32 base) {
  char text[24];
  ValuePutString(ConvertNumber(text + 23, value, base == 16 ? 16 : 10, false, true));
}

void ValuePutSigned(int64_t value) {
  char text[24];
  // Negating as unsigned keeps the lowest int64_t defined: its magnitude is 2^63.
  const u64 magnitude = value < 0 ? 0 - static_cast<u64>(value) : static_cast<u64>(value);
  ValuePutString(ConvertNumber(text + 23, magnitude, 10, value < 0, true));
}

bool ValueLineFull() {
  if (TextCount >= ValueTextLimit) return true;
  if (CaptureActive()) return CaptureFull();
  return ConsoleScreenState.cursorColumn >= ScreenColumns;
}

u32 ReadValueByte(u32 address) { return NotedRead(ReadTargetByte, address); }
u32 ReadValueHalf(u32 address) { return NotedRead(ReadTargetHalf, address); }
u32 ReadValueWord(u32 address) { return NotedRead(ReadTargetWord, address); }
