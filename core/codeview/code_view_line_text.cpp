// The text of one code-area row for the code windows (their find and copy
// work on the rows' texts rather than on the screen cells).
#include <cstdio>
#include <cstring>

#include "core/runtime/abort_point.h"
#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/listing_commands.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"

// Fetches the text of one code-area line without reading the screen. GetCodeViewLineText chooses
// by CodeViewMode: in source mode the source reader leaves the line in SourceLineText, in
// disassembly mode DisassemblyRowText builds it again from CodeRowKind and CodeRowValue. Both ways
// end in CopyOut, which keeps the text in CodeLineText and returns its length; 0xFFFF stands for
// no line.
char CodeLineText[1024];

namespace {
constexpr u32 kNoLine = 0xFFFF;

// Text beyond 1023 bytes is cut. A caller's buffer may be null, else it must hold the returned
// length plus the terminator, up to 1024 bytes.
u32 CopyOut(char* buffer, const char* text) {
  size_t n = std::strlen(text);
  if (n > sizeof CodeLineText - 1) n = sizeof CodeLineText - 1;
  std::memmove(CodeLineText, text, n);
  CodeLineText[n] = 0;
  if (buffer != nullptr && buffer != CodeLineText) std::memcpy(buffer, CodeLineText, n + 1);
  return static_cast<u32>(n);
}

bool DisassemblyRowText(int line, char* text, size_t size) {
  const u32 address = CodeRowValue[line];
  text[0] = 0;
  switch (CodeRowKind[line]) {
    case CodeRowLabel: {
      const char* name = AddressToSymbolText(address, 0);
      if (name == nullptr) return false;
      std::snprintf(text, size, "%s:", name);
      return true;
    }
    case CodeRowSource: return SourceLineAt(address, text, size);
    default: {
      // FormatDisassemblyLine reads its address from CodeViewAddress and moves it past the
      // instruction, so the view's own address is put back afterwards.
      const u32 saved = CodeViewAddress;
      CodeViewAddress = address;
      FormatDisassemblyLine(false, text, size);
      CodeViewAddress = saved;
      return true;
    }
  }
}
}  // namespace

u32 GetCodeViewLineText(char* buffer, int line) {
  if (CodeViewMode == 2) {
    // a line of the file shown, from the source reader
    if (line < 1) return kNoLine;
    const i16 saved = SourceEchoMode;
    SourceEchoMode = SourceEchoCopy;
    int shown = 0;
    RunAbortBracket([&] { shown = ShowSourceLine(CurrentSourceFile, static_cast<u32>(line)); });
    SourceEchoMode = saved;
    if (!shown) return kNoLine;
    return CopyOut(buffer, SourceLineText);
  }
  if (CodeViewMode == 1) {
    if (line < CodeAreaFirstRow() || line > CodeAreaLastRow()) return kNoLine;
    char text[kDisassemblyLineSize];
    bool ok = false;
    if (!RunAbortBracket([&] { ok = DisassemblyRowText(line, text, sizeof text); }) || !ok) return kNoLine;
    return CopyOut(buffer, text);
  }
  return kNoLine;
}
