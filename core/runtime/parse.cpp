// The command-line parse state and the parsing primitives that every command uses at ParsePointer.
#include "core/runtime/parse.h"

#include <cstdlib>
#include <cstring>

#include "core/runtime/string_helpers.h"

// Reads command operands from the text at ParsePointer, which moves past whatever is accepted.
// ScanOperand finds an operand's end with OperandScanChar, copies the operand and has
// EvaluateOperandText compute its value; ParseExpression, ParseNextExpression and ParseDecimal are
// entries to it. Failures go to ErrorWord, and while it is set ScanOperand and ParseFloat return
// at once without reading.
char CommandLine[CommandLineSize];
const char* ParsePointer = CommandLine;
i16 ErrorWord = 0;
i16 DisplayRadix = 16;
i16 DumpSizeLetter = 'B';
i16 OperandScanPrevious = 0;
u16 OperandScanNesting = 0;
u32 (*EvaluateOperandText)(const char** cursor) = nullptr;
int WideNumberRefusals = 0;
bool WideNumberMet = false;

namespace {
// NUL is not a blank, so skipping stops at the end of the text.
bool IsBlankByte(char c) { return c >= 1 && c <= 32; }
constexpr u16 kInQuotes = 0x8000;
constexpr u16 kDepthMask = 0x7FFF;
}  // namespace

const char* SkipBlanksIn(const char* text) {
  if (!text) return text;
  while (IsBlankByte(*text)) ++text;
  return text;
}

const char* SkipBlanks() {
  ParsePointer = SkipBlanksIn(ParsePointer);
  return ParsePointer;
}

// Only the text is upper-cased, so keyword must be given in capitals. A text that ends early
// mismatches at its NUL.
u32 MatchPrefixLength(const char* keyword, const char* text) {
  if (!keyword || !text) return 0;
  u32 n = 0;
  for (; keyword[n]; ++n)
    if (UpperAscii(text[n]) != keyword[n]) return 0;
  return n;
}

const char* MatchKeywordAt(const char* keyword, const char* text) {
  u32 n = MatchPrefixLength(keyword, text);
  // Length 0 means a mismatch or an empty keyword; the empty one counts as a match that consumes
  // nothing.
  if (n == 0 && !(keyword && !keyword[0] && text)) return nullptr;
  return text + n;
}

// What follows the keyword is not checked: "TAB" matches "tab8" and leaves ParsePointer at the
// "8".
int MatchKeyword(const char* keyword) {
  const char* behind = MatchKeywordAt(keyword, ParsePointer);
  if (!behind) return 1;
  ParsePointer = behind;
  return 0;
}

int IsDotOrEnd(char c) { return c == 0 || c == '.'; }
int AtArgumentEnd() { return IsDotOrEnd(*ParsePointer); }
int IsDecDigit(char c) { return c >= '0' && c <= '9'; }

int ParseSizeLetter() {
  char c = UpperAscii(*ParsePointer);
  if (c == 'B' || c == 'W' || c == 'D' || c == 'L' || c == 'S') {
    ++ParsePointer;
    DumpSizeLetter = c;
  } else {
    // Another character stays unread, and the letter of an earlier call is not kept.
    DumpSizeLetter = 'B';
  }
  return DumpSizeLetter;
}

// An operand that ended inside quotes or brackets leaves the nesting set, so each scan has to
// start from here.
void ResetOperandScanner() {
  OperandScanPrevious = 0;
  OperandScanNesting = 0;
}

// Returns 0 while c belongs to the operand and 1 where the caller may test it as a delimiter. NUL
// inside quotes or brackets also returns 1, with ErrorWord set, so the scan cannot run past the
// text.
int OperandScanChar(u8 c) {
  int result;
  if (OperandScanNesting & kInQuotes) {
    if (c == 0) {
      ErrorWord = 1;
      result = 1;
    } else {
      if (c == '\'' && OperandScanPrevious != '\\') OperandScanNesting &= ~kInQuotes;
      result = 0;
    }
  } else if (c == '\'') {
    OperandScanNesting |= kInQuotes;
    result = 0;
  } else if (c == '(' || c == '[') {
    // Stops counting at the mask, since one more would carry into the quote bit.
    if ((OperandScanNesting & kDepthMask) < kDepthMask) ++OperandScanNesting;
    result = 0;
  } else if (c == ')' || c == ']') {
    if (OperandScanNesting & kDepthMask) --OperandScanNesting;
    result = 0;
  } else if (OperandScanNesting & kDepthMask) {
    if (c == 0) {
      ErrorWord = 1;
      result = 1;
    } else {
      result = 0;
    }
  } else {
    result = 1;
  }
  // A backslash escapes only the character right after it.
  OperandScanPrevious = (OperandScanPrevious == '\\' && c == '\\') ? 0 : c;
  return result;
}

u32 ScanOperand() {
  if (ErrorWord) return 0;
  const char* start = SkipBlanks();
  ResetOperandScanner();
  const char* p = start;
  for (;;) {
    char c = *p;
    // A balanced <...> without blanks is jumped as a whole, so its commas do not end the operand:
    // "v<a,b>,2" ends at the second comma. Otherwise, as in "a<b", the '<' is an ordinary
    // character.
    if (c == '<' && !(OperandScanNesting & kInQuotes)) {
      int depth = 0;
      const char* q = p;
      for (; static_cast<u8>(*q) > ' '; ++q) {
        if (*q == '<') ++depth;
        if (*q == '>' && --depth == 0) break;
      }
      if (static_cast<u8>(*q) > ' ' && depth == 0) {
        p = q + 1;
        continue;
      }
    }
    if (!OperandScanChar(static_cast<u8>(c))) {
      ++p;
      continue;
    }
    if (c == 0 || c == '\t' || c == ' ' || c == ',' || c == ';') break;
    // A slash and one of these letters end the operand only before a comma or the end: "8/d,2"
    // stops at the slash, "8/d+1" runs on.
    if (c == '/') {
      char s = UpperAscii(p[1]);
      if ((s == 'D' || s == 'H' || s == 'N' || s == 'O') && (p[2] == 0 || p[2] == ',')) break;
    }
    ++p;
  }
  if (ErrorWord) {
    ParsePointer = p;
    return 0;
  }
  size_t length = static_cast<size_t>(p - start);
  char copy[CommandLineSize];
  // The longest operand is 1023 bytes, which leaves one for the NUL.
  if (length >= sizeof copy) {
    ErrorWord = 1;
    ParsePointer = p;
    return 0;
  }
  std::memcpy(copy, start, length);
  copy[length] = 0;
  const char* cursor = copy;
  if (!EvaluateOperandText) {
    ErrorWord = 1;
    ParsePointer = start;
    return 0;
  }
  u32 value = EvaluateOperandText(&cursor);
  // The copy matches the input byte for byte, so the distance the evaluator moved also holds
  // there; what it left unread is next to be parsed.
  ParsePointer = start + (cursor - copy);
  return ErrorWord ? 0 : value;
}

u32 ParseExpression() { return ScanOperand(); }

u32 ParseNextExpression() {
  if (*ParsePointer == ',') ++ParsePointer;
  return ScanOperand();
}

u32 ParseDecimal() {
  i16 saved = DisplayRadix;
  const char* p = SkipBlanks();
  // Radix 10 holds for the whole operand and is undone after it; a leading '!', '$' or '@' leaves
  // DisplayRadix as it is.
  if (*p != '!' && *p != '$' && *p != '@') DisplayRadix = 10;
  u32 value = ScanOperand();
  DisplayRadix = saved;
  return value;
}

void ParseFloat(double* out) {
  if (ErrorWord) return;
  const char* p = SkipBlanks();
  if (*p == '+') ++p;
  const char* start = p;
  char text[64];
  size_t n = 0;
  for (;; ++p) {
    char c = *p;
    if (c == 0 || c == '\t' || c == ' ' || c == ')' || c == ',') break;
    bool ok = IsDecDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    // These characters keep hexadecimal, "inf" and "nan" forms from strtod; at most 63 fit.
    if (!ok || n + 1 >= sizeof text) {
      ErrorWord = 1;
      ParsePointer = p;
      return;
    }
    text[n++] = c;
  }
  text[n] = 0;
  ParsePointer = p;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  // strtod must use up the text: "1.5e" stops after 3 of 4 characters and fails. Empty text needs
  // the first test, because end equals text + n there.
  if (p == start || end != text + n) {
    ErrorWord = 1;
    return;
  }
  if (out) *out = v;
}
