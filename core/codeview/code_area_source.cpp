// The code area's source rows in disassembly mode: the source line that
// starts at an address, as "FILE:nnnn:text".
#include <cstdio>

#include "core/codeview/code_area.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/source_modules.h"

bool ReadSourceLineAt(u32 address, char* file, size_t fileSize, u32* line) {
  *line = 0;
  // A statement row that joined its line's entry starts its line here too
  // (steps stop there, the code area and K show its line).
  const char* name = ModuleCount != 0 ? AddressToRowLine(address, line) : nullptr;
  if (name == nullptr) return false;
  StrCopyBounded(file, fileSize, name);
  const i16 savedMode = SourceEchoMode;
  SourceEchoMode = SourceEchoCopyAny;
  const int shown = ShowSourceLine(file, *line);
  SourceEchoMode = savedMode;
  return shown != 0;
}

bool SourceLineAt(u32 address, char* text, size_t size) {
  if (text != nullptr && size > 0) text[0] = 0;
  char file[CurrentSourceFileSize];
  u32 line = 0;
  if (!ReadSourceLineAt(address, file, sizeof file, &line)) return false;
  if (text != nullptr && size > 0) std::snprintf(text, size, "%s:%04u:%s", file, line % 10000, SourceLineText);
  return true;
}
