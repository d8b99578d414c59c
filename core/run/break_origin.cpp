// Break-point origins: the source line or symbol a break point was set on,
// as text the break-point command reads again; the code window's toggle of
// a line's break points.
#include "core/run/break_origin.h"

#include "core/console/format_text.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/message_numbers.h"
#include "core/run/break_table.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/evaluator/source_location.h"
#include "debuginfo/store/global_symbols.h"

namespace {
// What ends a name in a source location; a file name holding one of them
// (or a blank) is written in double quotes.
constexpr char kNameEnds[] = "+-*/&|!^<>=:()[],% \t";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c); }
// A number of the command language: a digit, '$' or '_' and a digit first,
// then letters and digits (a radix suffix, hexadecimal digits).
bool IsNumber(const char* p, const char* end) {
  if (p == end) return false;
  if (*p == '$' || (*p == '_' && p + 1 < end)) ++p;
  if (p == end || !IsDigit(*p)) return false;
  for (; p < end; ++p)
    if (!IsNameChar(*p)) return false;
  return true;
}
}  // namespace

void FormatLineOrigin(char* origin, u32 size, const char* file, u32 line) {
  bool quote = false;
  for (const char* p = file; *p; ++p)
    for (const char* e = kNameEnds; *e; ++e) quote = quote || *p == *e;
  FormatText(origin, size, quote ? ".\"%s\":%lu" : ".%s:%lu", file, line);
}

LineOperandKind ParseLineOperand(LineCopies* copies, char* origin, u32 size, bool exact) {
  const char* p = SkipBlanks();
  if (*p != '.') return LineOperandKind::NotALine;
  const char* cursor = p + 1;
  u32 line = 0;
  if (ParseSourceLocation(&cursor, &line) != 0) return LineOperandKind::NotALine;
  const char* rest = cursor;
  while (IsBlank(*rest)) ++rest;
  if (*rest != 0 && *rest != ',') return LineOperandKind::NotALine;
  if (line == 0) line = 1;
  const i32 found = FindLineCopies(ListFileName, line, copies);
  if (found <= 0 || found == 0xFFFF || (exact && static_cast<u32>(found) != line)) return LineOperandKind::Bad;
  FormatLineOrigin(origin, size, ListFileName, copies->line);
  ParsePointer = cursor;
  return LineOperandKind::Line;
}

bool SymbolOrigin(const char* text, u32 length, u32 address, char* origin, u32 size) {
  const char* p = text;
  const char* end = text + length;
  while (end > p && IsBlank(end[-1])) --end;
  while (p < end && IsBlank(*p)) ++p;
  if (p == end || !IsLetter(*p)) return false;
  const char* nameEnd = p;
  while (nameEnd < end && IsNameChar(*nameEnd)) ++nameEnd;
  const char* q = nameEnd;
  while (q < end && IsBlank(*q)) ++q;
  if (q < end) {
    if (*q != '+' && *q != '-') return false;
    ++q;
    while (q < end && IsBlank(*q)) ++q;
    if (!IsNumber(q, end)) return false;
  }
  char name[256];
  const u32 nameLength = static_cast<u32>(nameEnd - p);
  if (nameLength >= sizeof name) return false;
  CopyBytes(p, name, nameLength);
  name[nameLength] = 0;
  // The address lies in the symbol's code (up to the next symbol): a name
  // the expression took for something else (a local) gives none.
  u32 symbol = 0;
  if (!LookupSymbolAddress(name, &symbol) || address < symbol) return false;
  if (address != symbol && address >= NextSymbolAddressAbove(symbol)) return false;
  if (address == symbol)
    FormatText(origin, size, "%s", name);
  else
    FormatText(origin, size, "%s+0x%lx", name, address - symbol);
  return true;
}

int ToggleLineBreakPoint(const char* file, u32 line) {
  LineCopies copies{};
  const i32 found = line ? FindLineCopies(file, line, &copies) : 0;
  if (found <= 0 || found == 0xFFFF || static_cast<u32>(found) != line) return 0;
  bool any = false;
  for (int i = 0; i < copies.count; ++i) any = any || FindBreakRow(copies.addresses[i], false) >= 0;
  if (any) {
    DeleteBreakPoints(copies.addresses, copies.count);
    return 1;
  }
  if (copies.more) {
    ReportError(kMsgTableFull);
    return -1;
  }
  char origin[kBreakOriginSize];
  FormatLineOrigin(origin, sizeof origin, file, copies.line);
  ErrorWord = 0;
  SetBreakPoints(copies.addresses, copies.count, 1, false, origin);
  return ErrorWord ? -1 : 2;
}
