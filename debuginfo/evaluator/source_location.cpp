// ParseSourceLocation: "file:line", "line" and "symbol" with a line offset.
#include "debuginfo/evaluator/source_location.h"

#include <cstring>

#include "core/target/register_file.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/source_modules.h"

char ListFileName[ListFileNameSize];

namespace {
constexpr char kWordEnds[] = "+-*/&|!^<>=:()[],%";
// How far above the nearest line a function's definition line is searched.
constexpr u32 DefinitionSearchLines = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' ||
         static_cast<u8>(c) >= 0x80;
}

bool CopyName(char* out, u32 size, const char* text, u32 length) {
  if (length >= size) return false;
  std::memcpy(out, text, length);
  out[length] = 0;
  return true;
}

// A decimal number; saturates instead of wrapping.
u32 ReadDecimal(const char** cursor) {
  u32 value = 0;
  const char* p = *cursor;
  for (; IsDigit(*p); ++p) {
    const u32 digit = static_cast<u32>(*p - '0');
    value = value > (0xFFFFFFFFu - digit) / 10 ? 0xFFFFFFFFu : value * 10 + digit;
  }
  *cursor = p;
  return value;
}

// Whether the line's first word (after blanks and '*') is the name,
// followed after blanks by '('.
bool DefinesFunction(const char* line, const char* name, u32 length) {
  const char* p = line;
  while (IsBlank(*p) || *p == '*') ++p;
  const char* word = p;
  while (IsIdentifierChar(*p)) ++p;
  if (static_cast<u32>(p - word) != length || std::memcmp(word, name, length) != 0) return false;
  while (IsBlank(*p)) ++p;
  return *p == '(';
}

// The definition line of a function whose address has no line entry of
// its own: searched upwards from the nearest following line of the
// source. False when there is none nearby.
bool FindDefinitionLine(const char* name, u32 length, u32* line) {
  if (NearestFollowingModule == 0xFFFF || NearestFollowingModule >= ModuleCount) return false;
  CurrentModule = NearestFollowingModule;
  const u32 from = LineEntryAt(NearestFollowingEntry)->line;
  char file[ListFileNameSize];
  NameText(ModuleAt(NearestFollowingModule)->name, file, sizeof file);
  const i16 savedMode = SourceEchoMode;
  SourceEchoMode = SourceEchoCopy;
  bool found = false;
  for (u32 n = from; n >= 1 && from - n < DefinitionSearchLines; --n) {
    if (ShowSourceLine(file, n) && DefinesFunction(SourceLineText, name, length)) {
      *line = n;
      found = true;
      break;
    }
  }
  SourceEchoMode = savedMode;
  return found && CopyName(ListFileName, ListFileNameSize, file, static_cast<u32>(std::strlen(file)));
}

// The ':' that ends a file name: the last one of the word (up to a blank,
// ',' or the end) that a digit follows, so that a name may hold '-', '+',
// '(' and every other character a file name may; null when none does.
const char* FileNameColon(const char* start) {
  const char* colon = nullptr;
  for (const char* p = start; *p && !IsBlank(*p) && *p != ','; ++p)
    if (p[0] == ':' && IsDigit(p[1]) && (p == start || p[-1] != ':')) colon = p;
  return colon;
}

// The file and line of a symbol (an empty name is the PC).
bool SymbolLocation(const char* start, u32 length, u32* line) {
  char name[256];
  if (!CopyName(name, sizeof name, start, length)) return false;
  u32 address = ProgramCounter;
  if (length != 0 && !LookupSymbolAddress(name, &address)) return false;
  if (const char* file = AddressToLine(address, line))
    return CopyName(ListFileName, ListFileNameSize, file, static_cast<u32>(std::strlen(file)));
  return length != 0 && FindDefinitionLine(name, length, line);
}
}  // namespace

int ParseSourceLocation(const char** cursor, u32* line) {
  const char* start = *cursor;
  const char* p = start;
  if (*start == '"') {
    // a file name in double quotes, which may hold blanks and the
    // characters that end a word: "sub dir/my-file.c":12
    ++start;
    const char* close = std::strchr(start, '"');
    if (close == nullptr || close[1] != ':' || close == start) return 1;
    p = close + 1;
  } else if (const char* colon = FileNameColon(start)) {
    p = colon;
    if (*start == ':') return 1;
  } else {
    while (*p && !IsBlank(*p)) {
      if (p[0] == ':' && p[1] == ':') {
        p += 2;
        continue;
      }
      if (std::strchr(kWordEnds, *p)) break;
      ++p;
    }
    if (*start == ':') return 1;
  }
  const u32 length = static_cast<u32>(p - start) - (*cursor != start ? 1 : 0);  // without the closing quote
  u32 found = 0;
  if (*p == ':') {
    if (!CopyName(ListFileName, ListFileNameSize, start, length)) return 1;
    ++p;
    found = ReadDecimal(&p);
  } else if (IsDigit(*start)) {
    const char* q = start;
    found = ReadDecimal(&q);
    if (q != p || ListFileName[0] == 0) return 1;
  } else if (!SymbolLocation(start, length, &found)) {
    return 1;
  }
  if (*p == '+' || *p == '-') {
    const bool up = *p == '-';
    ++p;
    if (!IsDigit(*p)) return 1;
    const u32 count = ReadDecimal(&p);
    if (up) {
      found = count >= found ? 0 : found - count;
    } else {
      found = count > 0xFFFFFFFFu - found ? 0xFFFFFFFFu : found + count;
    }
  }
  // What may follow a location in a command: a blank, ',', ')' or the end.
  if (*p != 0 && !IsBlank(*p) && *p != ',' && *p != ')') return 1;
  *cursor = p;
  *line = found;
  return 0;
}
