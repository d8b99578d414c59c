// The expression under the code-view cursor: brackets to their match, or an
// identifier widened across member operators and one index.
#include "core/codeview/code_view_selection.h"
#include "core/runtime/string_helpers.h"

#include <cstring>

#include "core/runtime/code_view_state.h"
#include "core/codeview/source_view.h"
#include "core/console/text_screen.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/source_modules.h"

// Cuts the expression under the code-view cursor out of a line by scanning characters, without
// parsing. SelectExpressionInCodeView passes mode 2 to the InteractiveSelection hook; otherwise
// CursorSourceLine supplies the source line and cursor column, and SelectExpressionInText matches
// a bracket or widens an identifier. Ranges run from "from" up to but not including "to".
bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

namespace {

// Takes decimal digits, or 0x with at least one hex digit: "12" and "0x1F" pass, while "i", "0x"
// and an empty index fail.
bool IsDigitsIndex(const char* text, u32 from, u32 to) {
  if (from >= to) return false;
  if (to - from > 2 && text[from] == '0' && (text[from + 1] | 0x20) == 'x') {
    for (u32 i = from + 2; i < to; ++i) {
      const char c = static_cast<char>(text[i] | 0x20);
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
  }
  for (u32 i = from; i < to; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A range that does not fit with its terminator is refused, not cut, so no caller gets half an
// expression.
bool CopyRange(const char* text, u32 from, u32 to, char* out, u32 size) {
  if (to <= from || to - from >= size) return false;
  std::memcpy(out, text + from, to - from);
  out[to - from] = 0;
  return true;
}

// From an opening bracket forwards, or from a closing one backwards, to its
// match; false when it has none on the line.
bool MatchBracket(const char* text, u32 length, u32 at, u32* from, u32* to) {
  const char c = text[at];
  const bool forwards = c == '(' || c == '[';
  const char open = (c == '(' || c == ')') ? '(' : '[';
  const char close = open == '(' ? ')' : ']';
  // Only brackets of the kind under the cursor are counted. In "f((a)+b)" from column 1 the depth
  // goes 1, 2, 1, 0 at columns 1, 2, 4 and 7, giving the range 1 to 8.
  int depth = 0;
  if (forwards) {
    for (u32 i = at; i < length; ++i) {
      if (text[i] == open) ++depth;
      if (text[i] == close && --depth == 0) {
        *from = at;
        *to = i + 1;
        return true;
      }
    }
    return false;
  }
  // Testing i before the decrement lets the unsigned index reach column 0 without wrapping.
  for (u32 i = at + 1; i-- > 0;) {
    if (text[i] == close) ++depth;
    if (text[i] == open && --depth == 0) {
      *from = i;
      *to = at + 1;
      return true;
    }
  }
  return false;
}
}  // namespace

bool SelectExpressionInText(const char* text, u32 column, char* out, u32 size, int mode) {
  if (out == nullptr || size == 0) return false;
  out[0] = 0;
  const u32 length = static_cast<u32>(std::strlen(text));
  if (column >= length) return false;
  const char c = text[column];
  u32 from = column;
  u32 to = column;
  // In mode 1 a square bracket is not taken here and then fails the identifier test, so nothing is
  // selected.
  if (c == '(' || c == ')' || (mode == 0 && (c == '[' || c == ']'))) {
    return MatchBracket(text, length, column, &from, &to) && CopyRange(text, from, to, out, size);
  }
  if (!IsIdentifierChar(c)) return false;
  // Backwards across identifier characters, '.', "->" and one index.
  bool indexTaken = false;
  // In "a.b[2].c" with the cursor on c, this steps over ".", jumps from "]" back to "[", then goes
  // on through "b" and "." to column 0. With the cursor on b it reaches "a", and the forward scan
  // below adds "[2]", giving "a.b[2]".
  while (from > 0) {
    const char p = text[from - 1];
    if (IsIdentifierChar(p) || p == '.') {
      --from;
    } else if (p == '>' && from >= 2 && text[from - 2] == '-') {
      from -= 2;
    } else if (p == ']' && !indexTaken) {
      u32 open = from - 1;
      while (open > 0 && text[open] != '[') --open;
      // The index must follow a name (a second index does not).
      if (text[open] != '[' || open == 0 || !IsIdentifierChar(text[open - 1])) break;
      if (!IsDigitsIndex(text, open + 1, from - 1)) break;
      indexTaken = true;
      from = open;
    } else {
      break;
    }
  }
  // Forwards to the end of the identifier, and through a started index.
  while (to < length && IsIdentifierChar(text[to])) ++to;
  // An index already crossed going backwards rules out a second one here. An unclosed or
  // non-numeric index is left off and the name alone is selected.
  if (to < length && text[to] == '[' && !indexTaken) {
    u32 close = to + 1;
    while (close < length && text[close] != ']') ++close;
    if (close < length && IsDigitsIndex(text, to + 1, close)) to = close + 1;
  }
  // A selection never starts with a member operator.
  while (from < to && (text[from] == '.' || text[from] == '-' || text[from] == '>')) ++from;
  return CopyRange(text, from, to, out, size);
}

bool CursorSourceLine(char* line, u32 size, u32* column) {
  if (line && size) line[0] = 0;
  if (CodeViewMode != 2 || !line || size == 0) return false;
  const u32 number = SourceRowLine(CodeViewCursorRow);
  // A cursor left of SourceTextColumn stands outside the source text, so it has no column in the
  // line.
  if (number == 0 || CodeViewCursorColumn < SourceTextColumn) return false;
  // The copy mode makes the reader leave the line in SourceLineText; the earlier mode returns
  // before the result is tested, so a failed read restores it too.
  const i16 savedMode = SourceEchoMode;
  SourceEchoMode = SourceEchoCopy;
  const int shown = ShowSourceLine(CurrentSourceFile, number);
  SourceEchoMode = savedMode;
  if (!shown) return false;
  StrCopyBounded(line, size, SourceLineText);
  *column = static_cast<u32>(CodeViewCursorColumn - SourceTextColumn) + SourceViewColumnOffset;
  return true;
}

// Stays null until it is set, and mode 2 then selects nothing.
bool (*InteractiveSelection)(char* out, u32 size) = nullptr;

bool SelectExpressionInCodeView(char* out, u32 size, int mode) {
  if (out && size) out[0] = 0;
  if (mode == 2) return InteractiveSelection && InteractiveSelection(out, size);
  char line[1024];
  u32 column = 0;
  if (!CursorSourceLine(line, sizeof line, &column)) return false;
  return SelectExpressionInText(line, column, out, size, mode);
}
