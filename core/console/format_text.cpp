// The core's formatter.
#include "core/console/format_text.h"

#include <algorithm>

#include "core/console/console_output.h"

// Expands format strings through one template engine, FormatInto, which hands its characters to
// either a callback or a bounded buffer. Each conversion takes the next packed argument, builds
// its text and lets Emit pad it. The escape flag is read once per call for the escape character
// and again at each string conversion, so it must stay unchanged while a format runs.
i16 FormatEscapeAmpersand = 0;

namespace {
bool NoTargetBytes(u32, u8*) { return false; }

constexpr int kWidthLimit = 1024;
// Serves both as "no precision given" and as the upper bound of one that is given.
constexpr int kPrecisionDefault = 32767;

// The engine's two outputs: a sink called for each character, and a
// buffer written in place (the text cut to its size less the terminator).
struct Output {
  FormatSink sink;
  void* context;
  u32 count;
  void Put(u8 c) {
    sink(context, c);
    ++count;
  }
};

struct BufferOutput {
  char* buffer;
  u32 size;
  u32 length;
  u32 count;
  void Put(u8 c) {
    // Keeps one byte free for the terminator: size 4 stores three characters, while count goes on
    // rising.
    if (length + 1 < size) buffer[length++] = static_cast<char>(c);
    ++count;
  }
};

// Reads digits or '*' (from the next argument); limit bounds the result.
int ReadNumber(const char*& p, const FormatArg* args, u32 count, u32& next, int limit) {
  if (*p == '*') {
    ++p;
    u32 v = next < count ? args[next].value : 0;
    ++next;
    // The argument is compared unsigned, so a '*' width of -1 becomes the limit 1024 and does not
    // mean left alignment.
    return static_cast<int>(std::min<u32>(v, static_cast<u32>(limit)));
  }
  int n = 0;
  while (*p >= '0' && *p <= '9') {
    // Clamping after each digit keeps a long digit string from overflowing n.
    n = std::min(n * 10 + (*p - '0'), limit);
    ++p;
  }
  return n;
}


template <class Out>
void Emit(Out& out, const u8* text, int length, int width, bool left, bool zero) {
  int pad = std::max(width - length, 0);
  int i = 0;
  // The sign goes out before the zeros: "-5" in width 5 gives "-0005". Left alignment pads with
  // blanks even when zero is set.
  if (!left && zero && length > 0 && text[0] == '-') {
    out.Put('-');
    i = 1;
  }
  if (!left)
    for (int k = 0; k < pad; ++k) out.Put(zero ? '0' : ' ');
  for (; i < length; ++i) out.Put(text[i]);
  if (left)
    for (int k = 0; k < pad; ++k) out.Put(' ');
}

template <class Out>
u32 FormatInto(Out& out, const char* format, const FormatArg* args, u32 count) {
  if (!format) return 0;
  const char escape = FormatEscapeAmpersand ? '&' : '%';
  u32 next = 0;
  for (const char* p = format; *p;) {
    if (*p != escape) {
      out.Put(static_cast<u8>(*p++));
      continue;
    }
    ++p;
    if (!*p) {  // a format that ends in the escape prints it
      out.Put(static_cast<u8>(escape));
      break;
    }
    bool left = false, zero = false;
    // The order is fixed: in "%0-5d" the '-' is taken as the conversion, and "-5d" is printed as
    // text.
    if (*p == '-') left = true, ++p;
    if (*p == '0') zero = true, ++p;
    int width = ReadNumber(p, args, count, next, kWidthLimit);
    int precision = kPrecisionDefault;
    if (*p == '.') {
      ++p;
      precision = ReadNumber(p, args, count, next, kPrecisionDefault);
    }
    if (*p == 'l') ++p;
    char conversion = *p;
    if (!conversion) break;  // the format ended inside an escape
    ++p;
    const FormatArg none;
    // next advances even past the last argument, so later conversions also get the empty one.
    auto take = [&]() -> const FormatArg& { return next < count ? args[next++] : (++next, none); };
    // The longest texts, 11 octal digits or "-2147483648", take 12 bytes with the terminator.
    char scratch[13];
    switch (conversion) {
      case 'd': {
        i32 v = static_cast<i32>(take().value);
        // Negating in unsigned arithmetic also works for the lowest i32, whose magnitude
        // 2147483648 has no positive i32.
        u32 magnitude = v < 0 ? 0u - static_cast<u32>(v) : static_cast<u32>(v);
        char* s = ConvertNumber(scratch + 12, magnitude, 10, v < 0);
        // Precision cuts the text from the right instead of setting a minimum of digits: 123 with
        // ".2" prints "12".
        int n = std::min(static_cast<int>(scratch + 12 - s), precision);
        Emit(out, reinterpret_cast<const u8*>(s), n, width, left, zero);
        break;
      }
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        u32 base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
        char* s = ConvertNumber(scratch + 12, take().value, base, false);
        int n = std::min(static_cast<int>(scratch + 12 - s), precision);
        Emit(out, reinterpret_cast<const u8*>(s), n, width, left, zero);
        break;
      }
      case 'c': {
        u8 c = static_cast<u8>(take().value);
        Emit(out, &c, precision > 0 ? 1 : 0, width, left, zero);
        break;
      }
      case 's': {
        const FormatArg& a = take();
        // Here the argument's value is a target address; reading ends at a zero byte, a failed
        // read, the precision or the text limit.
        if (FormatEscapeAmpersand) {
          u8 text[FormatTargetTextLimit];
          int n = 0;
          int limit = std::min(precision, static_cast<int>(FormatTargetTextLimit));
          u8 b;
          while (n < limit && FormatTargetByteReader && FormatTargetByteReader(a.value + n, &b) && b) text[n++] = b;
          Emit(out, text, n, width, left, zero);
        } else {
          const char* t = a.text ? a.text : "";
          int n = 0;
          while (n < precision && t[n]) ++n;
          Emit(out, reinterpret_cast<const u8*>(t), n, width, left, zero);
        }
        break;
      }
      default:
        // Takes no argument and prints the character itself, which is how a doubled escape prints
        // one.
        out.Put(static_cast<u8>(conversion));
        break;
    }
  }
  return out.count;
}
}  // namespace

bool (*FormatTargetByteReader)(u32, u8*) = NoTargetBytes;

char* ConvertNumber(char* end, u64 value, u32 base, bool negative, bool lowercase) {
  const char* const digits = lowercase ? "0123456789abcdef" : "0123456789ABCDEF";
  char* p = end;
  *p = 0;
  // Testing after the first digit makes 0 come out as "0".
  do {
    *--p = digits[value % base];
    value /= base;
  } while (value);
  if (negative) *--p = '-';
  return p;
}

u32 FormatWithArgs(FormatSink sink, void* context, const char* format, const FormatArg* args, u32 count) {
  Output out{sink, context, 0};
  return FormatInto(out, format, args, count);
}

namespace {
void ConsoleSink(void*, u8 c) { ConPutChar(c); }
}  // namespace

void ConsoleFormat(const char* format, const FormatArg* args, u32 count) {
  FormatWithArgs(ConsoleSink, nullptr, format, args, count);
}

u32 FormatTextArgs(char* buffer, u32 size, const char* format, const FormatArg* args, u32 count) {
  if (!buffer || size == 0) return 0;
  BufferOutput b{buffer, size, 0, 0};
  FormatInto(b, format, args, count);
  // length is at most size - 1, so the terminator fits; the result is the stored length, not that
  // of the uncut text.
  buffer[b.length] = 0;
  return b.length;
}
