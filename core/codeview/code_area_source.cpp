// The code area's source rows in disassembly mode: the source line that
// starts at an address, as "FILE:nnnn:text".
#include <cstdio>

#include "core/codeview/code_area.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/source_modules.h"

bool SourceLineAt(u32 address, char* text, size_t size) {
  if (text != nullptr && size > 0) text[0] = 0;
  if (ModuleCount == 0) return false;
  u32 line = 0;
  const char* name = AddressToLine(address, &line);
  if (name == nullptr) return false;
  char file[CurrentSourceFileSize];
  StrCopyBounded(file, sizeof file, name);
  const i16 savedMode = SourceEchoMode;
  SourceEchoMode = SourceEchoCopyAny;
  const int shown = ShowSourceLine(file, line);
  SourceEchoMode = savedMode;
  if (!shown) return false;
  if (text != nullptr && size > 0) std::snprintf(text, size, "%s:%04u:%s", file, line % 10000, SourceLineText);
  return true;
}
