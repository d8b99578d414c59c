// The source view of the code area: drawing rows through the source
// reader, the PC and break-point marks, scrolling, and the mode switch.
#include "core/codeview/source_view.h"

#include <algorithm>
#include <cstring>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/jump_history.h"
#include "core/codeview/pc_location.h"
#include "core/target/register_file.h"
#include "core/runtime/parse.h"
#include "core/run/go_step.h"
#include "core/console/screen_services.h"
#include "core/codeview/scroll_thumbs.h"
#include "core/console/text_screen.h"
#include "core/run/break_table.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/abort_with_error.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/source_modules.h"

u32 SourceViewPcLine = 0;
u32 RememberedSourceLine = 1;

namespace {

u16 EnterCodeArea() {
  const u16 saved = ScreenArea;
  if (saved != AreaCode) {
    SwapAreaCursor(saved, AreaCode);
    ScreenArea = AreaCode;
  }
  return saved;
}

void LeaveCodeArea(u16 saved) {
  if (saved == AreaCode) return;
  SwapAreaCursor(AreaCode, saved);
  ScreenArea = saved;
}

int AreaHeight() { return CodeAreaLastRow() - CodeAreaFirstRow() + 1; }

// Whether an enabled break point sits on the file's line: at the line's
// own address (where a click on it puts one), or at an address whose row
// is the line's.
bool BreakOnLine(const char* file, u32 line) {
  if (BreakCount == 0) return false;
  u32 lineAddress = 0;
  const bool hasAddress = LineToAddress(file, line, &lineAddress) == static_cast<i32>(line);
  for (int i = 0; i < BreakCount && i < BreakUserRows; ++i) {
    const BreakPointRecord& row = BreakTable[i];
    if (row.state == 0) continue;
    if (hasAddress && row.address == lineAddress) return true;
    u32 breakLine = 0;
    const char* name = AddressToLine(row.address, &breakLine);
    if (name != nullptr && breakLine == line && StrCompareNoCase(name, file) == 0) return true;
  }
  return false;
}

// The line a stop at the PC shows, as K's innermost frame names it: the
// row at the PC (or the call line a step over lines stopped at), between
// rows (a return into the middle of a line) the closest row below.
const char* StopLineAt(u32 pc, u32* line) {
  if (const char* name = AddressToPcLine(pc, line)) return name;
  return AddressToNearestLine(pc, line);
}

// The PC's line when the PC lies in the file, else 0.
u32 PcLineIn(const char* file) {
  u32 line = 0;
  const char* name = StopLineAt(CurrentProgramCounter() & ~1u, &line);
  if (name == nullptr || StrCompareNoCase(name, file) != 0) return 0;
  return line;
}

// The line exists in the file (or the file is missing and its module
// covers it).
bool LineExists(const char* file, u32 line) {
  const i16 savedMode = SourceEchoMode;
  SourceEchoMode = SourceEchoCopyAny;
  const int shown = ShowSourceLine(file, line);
  SourceEchoMode = savedMode;
  return shown != 0;
}

u32 FileLineCount() { return SourceLastLine == 0xFFFFFFFF ? SourceReaderLine : SourceLastLine; }

void UpdateTitleAndThumb() {
  SetCodeViewTitle(CurrentSourceFile, CodeViewCursorRow);
  if (InsideInterpreter) SetCodeScrollPos(GetCodeScrollPermille());
}

void DrawRows(u32 firstLine) {
  const int first = CodeAreaFirstRow();
  const int last = CodeAreaLastRow();
  if (last < first) return;
  const u16 saved = EnterCodeArea();
  const i16 savedAttribute = TextAttribute;
  const i16 savedError = ErrorWord;
  RemoveBlockCursor();
  ClearHighlight();
  ClearJumpHighlight();
  CodeRowValue[first] = firstLine;
  CodeRowStartState = CodeRowSource;
  RunAbortBracket([&] {
    for (int row = first; row <= last; ++row) DrawSourceRow(row);
  });
  CodeRowsDrawnLast = -1;  // the rows hold lines, not addresses
  TextAttribute = savedAttribute;
  ErrorWord = savedError;
  LeaveCodeArea(saved);
}
}  // namespace

u32 SourceRowLine(int row) {
  if (CodeViewMode != 2 || row < CodeAreaFirstRow() || row > CodeAreaLastRow()) return 0;
  return CodeRowValue[row];
}

u32 DrawSourceRow(int row) {
  const u32 line = CodeRowValue[row];
  ConsoleGotoXY(0, row);
  TextAttribute = 7;
  CodeRowKind[row] = CodeRowSource;
  const i16 savedMode = SourceEchoMode;
  SourceEchoMode = SourceEchoCodeView;
  const int shown = line != 0 ? ShowSourceLine(CurrentSourceFile, line) : 0;
  SourceEchoMode = savedMode;
  ClearRowTail(ConsoleScreenState.cursorColumn, row);
  if (shown && BreakOnLine(CurrentSourceFile, line)) {
    MarkCodeRow(row, kBreakRowAttribute);
    for (int column = 0; column < SourceTextColumn; ++column) SetCellAttribute(column, row, 3);
  }
  if (shown && line == SourceViewPcLine) MarkCodeRow(row, kPcRowAttribute);
  if (row + 1 < ScreenMaxRows) CodeRowValue[row + 1] = line + 1;
  return line + 1;
}

int ShowSourceAround(const char* file, u32 line, bool resetColumn) {
  if (file == nullptr || *file == 0 || line == 0) return 1;
  if (!LineExists(file, line)) return 1;
  if (StrCompareNoCase(file, CurrentSourceFile) != 0) {
    StrCopyBounded(CurrentSourceFile, CurrentSourceFileSize, file);
    SourceViewColumnOffset = 0;
  }
  if (resetColumn) {
    CodeViewCursorColumn = 5;
    SourceViewColumnOffset = 0;
  }
  SetCodeViewMode(2);
  DrawRows(line);
  UpdateTitleAndThumb();
  return 0;
}

bool ShowSourceFileAt(const char* file, u32 line) {
  if (file == nullptr || *file == 0) return false;
  const u32 pcLine = PcLineIn(file);
  const u32 savedPcLine = SourceViewPcLine;
  SourceViewPcLine = pcLine;
  if (ShowSourceAround(file, line, false) != 0) {
    SourceViewPcLine = savedPcLine;
    return false;
  }
  return true;
}

void RedrawSourceView() {
  const u32 first = CodeRowValue[CodeAreaFirstRow()];
  SourceViewPcLine = PcLineIn(CurrentSourceFile);
  if (ShowSourceAround(CurrentSourceFile, first == 0 ? 1 : first, false) != 0)
    ShowSourceAround(CurrentSourceFile, 1, false);
}

bool ShowPcInSource(u32 pc) {
  u32 line = 0;
  const char* name = StopLineAt(pc, &line);
  if (name == nullptr) return false;
  char file[CurrentSourceFileSize];
  StrCopyBounded(file, sizeof file, name);
  const bool sameFile = StrCompareNoCase(file, CurrentSourceFile) == 0;
  bool otherWindow = false;
  if (InsideInterpreter) {
    LineVisibleRequest& r = CoreRequestBlock.params.lineVisible;
    r.otherFile = sameFile ? 0 : 1;
    r.callDepth = static_cast<u32>(static_cast<u16>(StepCallDepth));
    r.pc = pc;
    r.answer = 0;
    RaiseGuiRequest(RequestLineVisible);
    if (CoreRequestBlock.params.lineVisible.answer == 1) {
      RaiseGuiRequest(RequestSwitchCodeWindow);
      otherWindow = true;
    }
  }
  if (sameFile && !otherWindow && CodeViewMode == 2) {
    for (int row = CodeAreaFirstRow(); row <= CodeAreaLastRow(); ++row) {
      if (CodeRowValue[row] != line) continue;
      SourceViewPcLine = line;
      MarkCodeRow(row, kPcRowAttribute);
      return true;
    }
  }
  const u32 third = static_cast<u32>(AreaHeight() / 3);
  const u32 first = line > third ? line - third : 1;
  SourceViewPcLine = line;
  if (ShowSourceAround(file, first, false) != 0 && ShowSourceAround(file, line, false) != 0) return false;
  PushJumpHistory();
  return true;
}

bool ToggleCodeViewMode(i16 mode, bool atCursor) {
  const u32 pc = CurrentProgramCounter() & ~1u;
  const int cursorRow = std::clamp(CodeViewCursorRow, CodeAreaFirstRow(), std::max(CodeAreaFirstRow(), CodeAreaLastRow()));
  if (mode == 1) {
    CodeViewAddress = pc;
    if (CodeViewMode == 2) RememberedSourceLine = CodeRowValue[cursorRow];
    if (atCursor && CodeViewMode == 2) {
      u32 address = 0;
      const i32 found = LineToAddress(CurrentSourceFile, CodeRowValue[cursorRow], &address);
      if (found > 0 && found != 0xFFFF) {
        CodeViewAddress = address;
        CodeViewCursorRow = CodeAreaFirstRow();
      }
    }
    SetCodeViewMode(1);
    DrawDisassembly(CodeRowInstruction);
    return true;
  }
  if (ModuleCount == 0) return false;
  if (atCursor && CodeViewMode == 1) {
    u32 line = 0;
    const char* name = AddressToLine(CodeRowValue[cursorRow], &line);
    if (name != nullptr) {
      char file[CurrentSourceFileSize];
      StrCopyBounded(file, sizeof file, name);
      CodeViewCursorRow = CodeAreaFirstRow();
      return ShowSourceFileAt(file, line);
    }
  } else if (!atCursor) {
    if (ShowPcInSource(pc)) return true;
  }
  if (CurrentSourceFile[0] == 0) {
    const SourceModule* m = ModuleAt(0);
    if (m == nullptr) return false;
    NameText(m->name, CurrentSourceFile, CurrentSourceFileSize);
  }
  if (ShowSourceFileAt(CurrentSourceFile, RememberedSourceLine)) return true;
  return ShowSourceFileAt(CurrentSourceFile, 1);
}

bool SourceViewScroll(int rows) {
  const int first = CodeAreaFirstRow();
  const int last = CodeAreaLastRow();
  if (last < first || rows == 0) return false;
  const u32 top = CodeRowValue[first];
  u32 target;
  if (rows < 0) {
    if (top <= 1) return false;
    const u32 back = static_cast<u32>(-rows);
    target = top > back ? top - back : 1;
  } else {
    if (!LineExists(CurrentSourceFile, top + static_cast<u32>(rows))) return false;
    target = top + static_cast<u32>(rows);
  }
  SourceViewPcLine = PcLineIn(CurrentSourceFile);
  if (rows == 1 || rows == -1) {
    // One row: the rows move and only the new row is read (from the line
    // cache when the view showed it before).
    ScrollCodeArea(rows > 0 ? 1 : -1);
    const int row = rows > 0 ? last : first;
    CodeRowValue[row] = rows > 0 ? top + static_cast<u32>(last - first) + 1 : target;
    const u16 saved = EnterCodeArea();
    const i16 attribute = TextAttribute;
    const u32 next = row + 1 < ScreenMaxRows ? CodeRowValue[row + 1] : 0;
    DrawSourceRow(row);
    if (row + 1 < ScreenMaxRows && row < last) CodeRowValue[row + 1] = next;
    TextAttribute = attribute;
    LeaveCodeArea(saved);
    UpdateTitleAndThumb();
    return true;
  }
  return ShowSourceAround(CurrentSourceFile, target, false) == 0;
}

u32 SourceViewScrollPermille() {
  const u32 first = CodeRowValue[CodeAreaFirstRow()];
  return SourceScrollPermille(first, FileLineCount(), static_cast<u32>(std::max(AreaHeight(), 1)));
}

void ShowSourceLineInView(u32 line) {
  if (!ShowSourceFileAt(CurrentSourceFile, line)) AbortWithError(kMsgBadData);
}

void ShowLoadedSource(bool replaced) {
  const u32 pc = CurrentProgramCounter() & ~1u;
  if (ShowPcInSource(pc)) return;
  // The PC in code without lines (the start-up code, where a load puts it).
  // A program loaded first opens at its first source file; one loaded in
  // place of another shows the code at the new PC with its mark (steps
  // still by source line), not a file that has nothing to do with it.
  if (!replaced && CurrentSourceFile[0] != 0 && ShowSourceFileAt(CurrentSourceFile, 1)) {
    PushJumpHistory();
    return;
  }
  const i16 stepMode = SourceStepMode;
  ShowPcLocation();
  SourceStepMode = stepMode;
}
