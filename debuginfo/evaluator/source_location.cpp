// ParseSourceLocation.
#include "debuginfo/evaluator/source_location.h"

#include <cstring>

#include "core/target/register_file.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"

char ListFileName[ListFileNameSize];

namespace {
constexpr char kWordEnds[] = "+-*/&|!^<>=:()[],%";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool CopyName(char* out, u32 size, const char* text, u32 length) {
  if (length >= size) return false;
  std::memcpy(out, text, length);
  out[length] = 0;
  return true;
}

u32 ReadDecimal(const char** cursor) {
  u32 value = 0;
  const char* p = *cursor;
  while (IsDigit(*p)) value = value * 10 + static_cast<u32>(*p++ - '0');
  *cursor = p;
  return value;
}
}  // namespace

int ParseSourceLocation(const char** cursor, u32* line) {
  const char* start = *cursor;
  const char* p = start;
  while (*p && *p != ' ' && *p != '\t') {
    if (p[0] == ':' && p[1] == ':') {
      p += 2;
      continue;
    }
    if (std::strchr(kWordEnds, *p)) break;
    ++p;
  }
  if (*start == ':') return 1;
  const u32 length = static_cast<u32>(p - start);
  u32 found = 0;
  if (*p == ':') {
    if (!CopyName(ListFileName, ListFileNameSize, start, length)) return 1;
    ++p;
    found = ReadDecimal(&p);
  } else if (IsDigit(*start)) {
    const char* q = start;
    found = ReadDecimal(&q);
    if (q != p || ListFileName[0] == 0) return 1;
  } else {
    char name[256];
    if (!CopyName(name, sizeof name, start, length)) return 1;
    u32 address = ProgramCounter;
    if (length != 0 && !LookupSymbolAddress(name, &address)) return 1;
    const char* file = AddressToLine(address, &found);
    if (file == nullptr || !CopyName(ListFileName, ListFileNameSize, file, static_cast<u32>(std::strlen(file))))
      return 1;
  }
  if (*p == '+' || *p == '-') {
    const bool up = *p == '-';
    ++p;
    if (!IsDigit(*p)) return 1;
    const u32 count = ReadDecimal(&p);
    found = up ? (count >= found ? 0 : found - count) : found + count;
  }
  if (*p != 0 && *p != ' ' && *p != '\t' && *p != ',' && *p != ')') return 1;
  *cursor = p;
  *line = found;
  return 0;
}
