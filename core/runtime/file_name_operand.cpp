// File name operands: double quotes around a name, the rest of the text or
// up to a comma.
#include "core/runtime/file_name_operand.h"

#include "core/runtime/line_state.h"
#include "core/runtime/string_helpers.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

const char* ParseFileName(const char* text, char* out, u32 size, FileNameEnd end) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  u32 n = 0;
  bool cut = false;  // the name does not fit: no file of a shorter name is taken for it
  if (*p == '"') {
    for (++p; *p && *p != '"'; ++p)
      if (n + 1 < size) out[n++] = *p;
      else cut = true;
    if (size > 0) out[n] = 0;
    if (*p == '"') ++p;
    while (IsBlank(*p)) ++p;
    if (n == 0 || cut) return nullptr;  // "" names no file
    if (*p == 0 || (end == FileNameToComma && *p == ',')) return p;
    return nullptr;
  }
  for (; *p && !(end == FileNameToComma && *p == ','); ++p)
    if (n + 1 < size) out[n++] = *p;
    else if (!IsBlank(*p)) cut = true;
  while (n > 0 && IsBlank(out[n - 1])) --n;
  if (size > 0) out[n] = 0;
  return cut ? nullptr : p;
}

bool ParseFileNameArguments(const char* from, char* out, u32 size) {
  const char* p = from;
  while (IsBlank(*p)) ++p;
  if (*p != '"') return ParseFileName(p, out, size, FileNameToEnd) != nullptr;  // argument 0 alone, as ever
  char joined[LineBufferSize];
  StrCopyBounded(joined, sizeof joined, p);
  for (u32 i = 1; i < ArgumentCount; ++i) {
    StrAppendBounded(joined, sizeof joined, ",");
    StrAppendBounded(joined, sizeof joined, Arguments[i]);
  }
  return ParseFileName(joined, out, size, FileNameToEnd) != nullptr;
}
