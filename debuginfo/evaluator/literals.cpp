// Numbers in every radix, character constants with their escapes, and the
// end of a name or number.
#include <cstring>

#include "core/runtime/parse.h"
#include "core/console/text_screen.h"
#include "debuginfo/evaluator/expression_parser.h"

namespace {
u32 DigitOf(char c) {
  if (c >= '0' && c <= '9') return static_cast<u32>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<u32>(c - 'a' + 10);
  if (c >= 'A' && c <= 'Z') return static_cast<u32>(c - 'A' + 10);
  return 99;
}

// The characters that end a name or number: the operators and brackets,
// blank and tab.
struct NameEndTable {
  bool ends[256] = {};
  constexpr NameEndTable() {
    for (const char* p = "+-*/&|!^<>=:().[],% \t"; *p; ++p) ends[static_cast<u8>(*p)] = true;
  }
};
constexpr NameEndTable kNameEnds;
constexpr char kEscapeLetters[] = "abtnvfr";

// A bracket group "<...>" of a template name in the command language: the
// end of the group, or null when a blank or control character comes first
// or the group is not closed.
const char* TemplateGroupEnd(const char* p) {
  int depth = 0;
  for (; *p; ++p) {
    if (static_cast<u8>(*p) <= ' ') return nullptr;
    if (*p == '<') ++depth;
    if (*p == '>' && --depth == 0) return p + 1;
  }
  return nullptr;
}
}  // namespace

u64 ParseWideNumber(const char** cursor, int radix, bool* overflow) {
  const char* p = *cursor;
  u64 value = 0;
  bool wide = false;  // more than 32 bits (the caller may cut it to the low ones)
  int digits = 0;
  *overflow = false;
  const u32 base = static_cast<u32>(radix);
  for (;;) {
    if (*p == '_' && (radix == 16 || radix == 2) && digits > 0 && DigitOf(p[1]) < base) {
      ++p;
      continue;
    }
    const u32 d = DigitOf(*p);
    if (d >= base) break;
    if (value > (~0ull - d) / base) *overflow = true;
    value = value * base + d;
    if (*overflow || value > 0xFFFFFFFFu) wide = true;
    ++digits;
    ++p;
  }
  const bool refused = wide && WideNumberRefusals > 0;
  if (refused) WideNumberMet = true;
  if (digits == 0 || refused) SyntaxError();
  *cursor = p;
  return value;
}

u32 ParseNumber(const char** cursor, int radix) {
  bool overflow = false;
  return static_cast<u32>(ParseWideNumber(cursor, radix, &overflow));
}

const char* TokenEnd(const char* text) {
  const char* p = text;
  while (*p) {
    const u8 c = static_cast<u8>(*p);
    if (IsLeadByte(c) && p[1]) {
      p += 2;
      continue;
    }
    if (c == ':' && p[1] == ':') {
      p += 2;
      continue;
    }
    if (c == '<' && EvaluatorMode == ModeCommand) {
      const char* end = TemplateGroupEnd(p);
      if (end == nullptr) return p;
      p = end;
      continue;
    }
    if (kNameEnds.ends[c]) break;
    ++p;
  }
  return p;
}

// A character constant at EvalCursor (on its opening quote).
u32 ParseCharacterConstant() {
  const char* p = EvalCursor + 1;
  u32 value = 0;
  int count = 0;
  while (static_cast<u8>(*p) >= ' ' && *p != '\'') {
    u32 byte = static_cast<u8>(*p++);
    if (byte == '\\' && static_cast<u8>(*p) >= ' ') {
      const char e = *p;
      const char* letter = std::strchr(kEscapeLetters, e);
      if (letter != nullptr && e != 0) {
        byte = static_cast<u32>(7 + (letter - kEscapeLetters));
        ++p;
      } else if (e >= '0' && e <= '7') {
        byte = 0;
        for (int i = 0; i < 3 && *p >= '0' && *p <= '7'; ++i) byte = byte * 8 + static_cast<u32>(*p++ - '0');
      } else if ((e == 'x' || e == 'X') && DigitOf(p[1]) < 16) {
        ++p;
        byte = 0;
        while (DigitOf(*p) < 16) byte = byte * 16 + DigitOf(*p++);
      } else {
        byte = static_cast<u8>(e);
        ++p;
      }
    }
    value = (value << 8) + (byte & 0xFF);
    ++count;
  }
  if (*p == '\'') ++p;
  EvalCursor = p;
  if (count == 0) SyntaxError();
  return value;
}
