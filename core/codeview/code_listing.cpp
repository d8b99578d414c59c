// "U" shows disassembly in the code area, "U" followed by "X" lists symbols
// and disassembly in the command area, "V" shows a source file in the code
// area.
#include "core/codeview/code_listing.h"

#include <vector>

#include "core/runtime/abort_with_error.h"
#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/console/console_output.h"
#include "core/runtime/coroutine.h"
#include "core/target/register_file.h"
#include "core/runtime/front_end_protocol.h"
#include "core/codeview/listing_commands.h"
#include "core/codeview/source_view.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/source_modules.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"
#include "core/runtime/parse.h"
#include "core/console/user_break.h"
#include "core/runtime/message_numbers.h"
#include "core/host/file_name_case.h"
#include "core/host/host_files.h"
#include "debuginfo/evaluator/source_location.h"
#include "debuginfo/source/source_file_search.h"
#include "debuginfo/source/source_path.h"

namespace {
constexpr int kMsgSourceNotOpened = 12;  // "指定ファイルがオープンできません"

bool AtOperandEnd() { return *SkipBlanks() == 0; }

// "." alone: the operand stands for the PC.
bool IsDotAlone() {
  const char* p = SkipBlanks();
  return *p == '.' && *SkipBlanksIn(p + 1) == 0;
}

u32 ParseAddressOperand() {
  const u32 address = ParseExpression();
  if (ErrorWord) AbortWithError(kMsgBadAddress);
  return address;
}

// Commands refuse an address outside the memory map (the front end's calls
// show what they can).
void RefuseUnmapped(u32 address) {
  if (!InsideInterpreter || IsMappedAddress(address)) return;
  MemoryFault = 0;
  ConPutChar('\n');
  AbortWithError(kMsgMapError);
}

void ShowDisassembly() {
  u32 address;
  if (IsDotAlone() || (AtOperandEnd() && CodeViewMode != 1)) {
    address = CurrentProgramCounter();
  } else if (AtOperandEnd()) {
    address = CodeViewAddress;
  } else {
    address = ParseAddressOperand();
    if (!AtOperandEnd()) AbortWithError(kMsgBadAddress);
  }
  RefuseUnmapped(address);
  CodeViewAddress = address;
  SetCodeViewMode(1);
  DrawCodeArea();
}

// A source file that is no module yet: opened once to check that it is
// there (message 12 when not) and registered as a module without lines, so
// that the view can show it. A name with a directory of its own becomes a
// module of its file name, whose path the source search remembers. The
// name becomes the module's stored name.
void RegisterSourceFile(char* name, u32 size) {
  if (FindModuleName(name, size, 0) != nullptr) return;
  char part[CurrentSourceFileSize];
  StrCopyBounded(part, sizeof part, PathFileName(name));
  if (FindModuleName(part, sizeof part, 0) != nullptr) {  // a module of that file name
    StrCopyBounded(name, size, part);
    return;
  }
  if (!RememberSourceFile(name)) {
    const i32 handle = OpenSourceFile(name);
    if (handle < 0) AbortWithError(kMsgSourceNotOpened);
    CloseFile(handle);
  }
  if (BeginModule(name, nullptr) != 0) AbortWithError(kMsgStoreFull);
  const u16 module = CurrentModule;
  EndModule();
  FinishModules();
  NameText(ModuleAt(module)->name, name, size);
}

// "V": a source position (a line of the file shown, file:line or a
// symbol, each with an optional +n or -n), or without one the source of
// the PC (outside source mode) or the view as it is.
void ShowSource() {
  const char* p = SkipBlanks();
  if (*p == '.') ParsePointer = p + 1;
  p = SkipBlanks();
  if (*p == 0) {
    if (CodeViewMode == 2) {
      RedrawSourceView();
      return;
    }
    if (ModuleCount == 0 || !ToggleCodeViewMode(2, false)) AbortWithError(kMsgBadData);
    SourceStepMode = 2;
    return;
  }
  // A bare line number counts in the file the view shows.
  if (CurrentSourceFile[0] != 0) StrCopyBounded(ListFileName, ListFileNameSize, CurrentSourceFile);
  u32 line = 0;
  if (ParseSourceLocation(&p, &line) != 0) AbortWithError(kMsgBadData);
  ParsePointer = p;
  if (!AtOperandEnd() || ListFileName[0] == 0) AbortWithError(kMsgBadData);
  char file[CurrentSourceFileSize];
  StrCopyBounded(file, sizeof file, ListFileName);
  RegisterSourceFile(file, sizeof file);
  if (!ShowSourceFileAt(file, line == 0 ? 1 : line)) AbortWithError(kMsgBadData);
}

// The label line of an address where no symbol starts, as the look-up
// would leave it.
void SkipSymbolLabel() {
  LastSymbolTextAddress = 0;
  ConPutChar('\n');
}

// The mixed listing's source row: the bare line that starts at the address.
bool PrintSourceRow(u32 address) {
  char file[CurrentSourceFileSize];
  u32 line = 0;
  if (!ReadSourceLineAt(address, file, sizeof file, &line)) return false;
  ConPutString(SourceLineText);
  ConPutChar('\n');
  return true;
}
}  // namespace

void ShowCodeAt(int mode) {
  if (mode == ShowCodeSource) {
    ShowSource();
  } else {
    ShowDisassembly();
  }
}

void ListMixed() {
  u32 start = CodeViewAddress;
  u32 end = 0;
  bool hasEnd = false;
  if (IsDotAlone()) {
    start = CurrentProgramCounter();
  } else {
    if (!AtOperandEnd() && *SkipBlanks() != ',') start = ParseAddressOperand();
    if (*SkipBlanks() == ',') {
      ++ParsePointer;
      end = ParseAddressOperand();
      hasEnd = true;
      if (end < start) AbortWithError(kMsgBadAddress);
    }
    if (!AtOperandEnd()) AbortWithError(kMsgBadAddress);
  }
  int rows = CommandAreaRows - 1;
  if (rows < 1) rows = 1;
  CodeViewAddress = start;
  // The addresses only grow: between one looked-up address and the next
  // symbol above it no label can start, so those lines skip the look-up.
  // A source line is looked up only where a line entry starts: one of the
  // range's line addresses, or without an end the next one above the last
  // address looked up.
  u32 lookedUp = 0, nextLabel = 0, lineLookedUp = 0, nextLine = 0;
  std::vector<u32> lineStarts;
  size_t lineStart = 0;
  if (hasEnd) CollectLineAddresses(start, end, &lineStarts);
  // The code of a range is read ahead in blocks (the last instruction's
  // halfwords reach at most 8 bytes past its start), and the directories
  // searched for the sources are listed once, until the listing ends.
  struct ListingScope {
    ListingScope(bool hasEnd, u32 end) {
      if (hasEnd) BeginCodeReadAhead(end > 0xFFFFFFFFu - 7 ? 0xFFFFFFFFu : end + 7);
      KeepDirectoryListings(true);
    }
    ~ListingScope() {
      EndCodeReadAhead();
      KeepDirectoryListings(false);
    }
  } scope(hasEnd, end);
  for (;;) {
    const u32 address = CodeViewAddress;
    RefuseUnmapped(address);
    const bool noLabel = address > lookedUp && address < nextLabel;
    if (noLabel) {
      SkipSymbolLabel();
    } else {
      lookedUp = address;
      nextLabel = NextSymbolAddressAbove(address);
    }
    if (!noLabel && PrintSymbolLabel(address, false)) {
      if (!hasEnd && --rows < 1) break;
      ConPutChar('\n');
    }
    bool lineStartsHere;
    if (hasEnd) {
      while (lineStart < lineStarts.size() && lineStarts[lineStart] < address) ++lineStart;
      lineStartsHere = lineStart < lineStarts.size() && lineStarts[lineStart] == address;
    } else {
      lineStartsHere = address <= lineLookedUp || address >= nextLine;
    }
    if (lineStartsHere) {
      lineLookedUp = address;
      const bool printed = PrintSourceRow(address);
      if (!hasEnd) nextLine = NextLineAddressAbove(address);
      if (printed && !hasEnd && --rows < 1) break;
    }
    FormatDisassemblyLine(true, nullptr, 0);
    --rows;
    const bool wrapped = CodeViewAddress <= address;
    if (wrapped || (hasEnd && CodeViewAddress > end)) break;
    if (!hasEnd && rows < 1) break;
    if (CheckUserBreak()) break;
  }
}

void CmdUnassemble() {
  if (*ParsePointer == 'X' || *ParsePointer == 'x') {
    ++ParsePointer;
    ListMixed();
    return;
  }
  ShowCodeAt(ShowCodeDisassembly);
}

void CmdView() { ShowCodeAt(ShowCodeSource); }
