// Come and the break toggle at the code area's cursor.
#include "core/run/cursor_commands.h"

#include "core/codeview/code_area.h"
#include "core/codeview/listing_commands.h"
#include "core/codeview/source_view.h"
#include "core/console/text_screen.h"
#include "core/host/host_interface.h"
#include "core/run/break_origin.h"
#include "core/run/break_table.h"
#include "core/run/go_step.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/source_modules.h"

namespace {
constexpr u32 kStatusNoBreak = 3;  // "ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません"

bool NoAddress(bool beep) {
  if (beep) HostBeep();
  return false;
}
}  // namespace

bool GetCodeCursorAddress(u32* address, bool exact, bool beep) {
  *address = 0;
  const int row = CodeViewCursorRow;
  if (!CodeViewFocus || row < CodeAreaFirstRow() || row > CodeAreaLastRow()) return NoAddress(beep);
  if (CodeViewMode == 1) {
    if (CodeRowKind[row] != CodeRowInstruction) return NoAddress(beep);
    *address = CodeRowValue[row];
    return true;
  }
  if (CodeViewMode != 2) return NoAddress(beep);
  const u32 line = SourceRowLine(row);
  u32 found = 0;
  const i32 foundLine = line ? LineToAddress(CurrentSourceFile, line, &found) : 0;
  if (foundLine <= 0 || foundLine == 0xFFFF || (exact && static_cast<u32>(foundLine) != line)) return NoAddress(beep);
  *address = found;
  return true;
}

void ComeToCursor() {
  u32 address = 0;
  if (!GetCodeCursorAddress(&address, true, true)) {
    SetCoreStatus(kStatusNoBreak, StatusString);
    return;
  }
  CloseSourceFiles();
  RunToAddress(address);
  // A break point on the way (or at the cursor) stopped the run: its
  // number is shown and its command runs.
  HitBreakNumber = 0;
  if (const int row = FindBreakRow(ProgramCounter, true); row >= 0 && BreakTable[row].passCount < 2)
    HitBreakNumber = static_cast<i16>(row + 1);
  CodeViewAddress = AssembleAddress = ProgramCounter;
  ShowStopPosition(0x80);
  PrintStopMessage(1);
}

void ToggleBreakAtCursor() {
  if (RefuseWhileRunning()) return;
  u32 address = 0;
  if (!GetCodeCursorAddress(&address, true, true)) {
    SetCoreStatus(kStatusNoBreak, StatusString);
    return;
  }
  const int cursorRow = CodeViewCursorRow;
  bool set = false;
  if (CodeViewMode == 2) {
    // A source line: a break point at each copy of its code.
    const int done = ToggleLineBreakPoint(CurrentSourceFile, SourceRowLine(cursorRow));
    if (done < 0) {
      HostBeep();  // a full table is reported by the table itself
      ErrorWord = 0;
    }
    set = done == 2;
  } else if (DeleteBreakPoint(address) != 0) {
    // A full table is reported by the table itself.
    ErrorWord = 0;
    SetBreakPoint(address, 1, false);
    if (ErrorWord) {
      HostBeep();
      ErrorWord = 0;
    } else {
      set = true;
    }
  }
  RedrawCodeArea();
  CodeViewCursorRow = cursorRow;
  CoreRequestBlock.params.breakChange.flag = set ? 1 : 0;
  RaiseGuiRequest(RequestRefreshBreak);
  YieldToGui();
}
