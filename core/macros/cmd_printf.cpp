// PRINTF / PF fmt, args: fmt without its quotes, with the backslash escapes
// converted, formatted with '&' as escape character ("&s" reads a string
// from target memory) over the values of at most ten arguments.
#include "core/commands/execute_line.h"
#include "core/console/format_text.h"
#include "core/macros/macro_keywords.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"

namespace {
constexpr u32 PrintfValueCount = 10;

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Converts \b \n \r \t and \ooo; any other escaped character stands for
// itself. Returns the length.
u32 ConvertEscapes(char* out, u32 size, const char* in) {
  u32 n = 0;
  while (*in && n + 1 < size) {
    char c = *in++;
    if (c == '\\' && *in) {
      char e = *in++;
      switch (e) {
        case 'b': c = '\b'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        default:
          if (IsOctal(e)) {
            u32 v = static_cast<u32>(e - '0');
            for (int i = 0; i < 2 && IsOctal(*in); ++i) v = v * 8 + static_cast<u32>(*in++ - '0');
            c = static_cast<char>(v & 0xFF);
          } else {
            c = e;
          }
          break;
      }
    }
    out[n++] = c;
  }
  out[n] = 0;
  return n;
}
}  // namespace

void PrintFormatted() {
  char format[LineBufferSize];
  u32 length = StrCopyBounded(format, sizeof format, SkipBlanksIn(Arguments[0]));
  const char* text = format;
  if (length >= 2 && format[0] == '\'' && format[length - 1] == '\'') {
    format[length - 1] = 0;
    text = format + 1;
  }
  char converted[LineBufferSize];
  ConvertEscapes(converted, sizeof converted, text);
  FormatArg values[PrintfValueCount + 1];
  u32 count = 0;
  for (u32 i = 1; i < ArgumentCount && count < PrintfValueCount; ++i) {
    ParsePointer = Arguments[i];
    u32 value = ParseExpression();
    if (!ErrorWord && *SkipBlanks()) ErrorWord = 1;
    if (ErrorWord) return;
    values[count++] = FormatArg(value);
  }
  FormatEscapeAmpersand = 1;
  ConsoleFormat(converted, values, count);
  FormatEscapeAmpersand = 0;
}
