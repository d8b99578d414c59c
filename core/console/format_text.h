// The core's formatter: "%[-][0][width][.precision][l]conversion" with the
// conversions d u x X o c s, all arguments 32 bits. Arguments are packed with
// their count, so a format with more conversions than arguments takes 0 (or
// an empty text) for the missing ones.
#pragma once
#include <type_traits>

#include "core/runtime/core_types.h"

// 1 while PRINTF formats: the escape is '&' and "s" reads target memory.
extern i16 FormatEscapeAmpersand;
// Reads one byte of target memory for "&s"; false when it cannot. The
// target-memory layer fills it; until then every read fails.
extern bool (*FormatTargetByteReader)(u32 address, u8* out);
// The longest text "&s" reads from the target.
constexpr u32 FormatTargetTextLimit = 1024;

struct FormatArg {
  u32 value = 0;
  const char* text = nullptr;
  FormatArg() = default;
  template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
  FormatArg(T v) : value(static_cast<u32>(v)) {}
  FormatArg(const char* t) : text(t) {}
  FormatArg(char* t) : text(t) {}
  FormatArg(const u8* t) : text(reinterpret_cast<const char*>(t)) {}
  FormatArg(u8* t) : text(reinterpret_cast<const char*>(t)) {}
};

using FormatSink = void (*)(void* context, u8 c);
// The engine: returns the number of characters passed to the sink.
u32 FormatWithArgs(FormatSink sink, void* context, const char* format, const FormatArg* args, u32 count);

// Writes value's digits in base (2 to 16) from the right, ending just before
// end where it puts the terminator, with a '-' first when negative (value is
// the magnitude); returns the first character. Capital hexadecimal digits
// unless lowercase.
char* ConvertNumber(char* end, u64 value, u32 base, bool negative, bool lowercase = false);

void ConsoleFormat(const char* format, const FormatArg* args, u32 count);
// Formats into buffer (size bytes with the terminator); returns the length.
u32 FormatTextArgs(char* buffer, u32 size, const char* format, const FormatArg* args, u32 count);

template <class... A> void ConsolePrintf(const char* format, const A&... a) {
  const FormatArg args[] = {FormatArg(a)..., FormatArg()};
  ConsoleFormat(format, args, sizeof...(A));
}

template <class... A> u32 FormatText(char* buffer, u32 size, const char* format, const A&... a) {
  const FormatArg args[] = {FormatArg(a)..., FormatArg()};
  return FormatTextArgs(buffer, size, format, args, sizeof...(A));
}
