// The value printers' output and target reads: every character of a value
// goes through here so that a compact body knows when its line is full,
// and every read notes whether it reached unreadable memory.
#pragma once
#include "core/runtime/core_types.h"

// Characters that the value printers may print for one value, whatever the
// screen: a compact body never needs more than a screen line (200 cells),
// so nothing reads target memory past that even when the output goes
// nowhere.
constexpr u32 ValueTextLimit = 200;

// Starts a top-level value (the printers nest through FormatValue): the
// character count and the read-fault note start afresh.
void BeginValueText();
void EndValueText();

void ValuePutChar(u8 c);
void ValuePutString(const char* text);
void ValuePutCounted(const char* text, u32 length);
// snprintf into a small buffer, then printed: the value displays write C's
// own notation (lower-case hexadecimal).
void ValuePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A number's digits as printf's %llu (base 10) and %llx (base 16) and
// %lld write them, without the formatter.
void ValuePutUnsigned(u64 value, u32 base);
void ValuePutSigned(int64_t value);

// The line is full: the console cursor reached the screen width, the
// capture buffer holds ScreenColumns - 1 characters, or the value's text
// reached ValueTextLimit.
bool ValueLineFull();

// Target reads that note a fault (unmapped memory, a refused access) in
// ValueReadFaulted, which stays set until the next top-level value.
u32 ReadValueByte(u32 address);
u32 ReadValueHalf(u32 address);
u32 ReadValueWord(u32 address);
extern bool ValueReadFaulted;
// Watches the reads of one stretch of printing: ValueReadFaulted starts
// clear for it and keeps any earlier fault afterwards.
struct ValueFaultWatch {
  bool earlier = ValueReadFaulted;
  ValueFaultWatch() { ValueReadFaulted = false; }
  ~ValueFaultWatch() { ValueReadFaulted = ValueReadFaulted || earlier; }
  bool Faulted() const { return ValueReadFaulted; }
};
