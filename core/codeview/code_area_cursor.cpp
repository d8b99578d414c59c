// The code area's share of the keys in disassembly mode: the cursor row
// moves a line or a page, scrolling the area at its edges, and the jump
// history is walked. The source view's moves come with the source reader;
// the other code-area keys (inspect, find, break at the cursor, ...) with
// the cursor commands.
#include "core/codeview/code_area_cursor.h"
#include <algorithm>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/host/host_interface.h"
#include "core/codeview/jump_history.h"
#include "core/codeview/listing_commands.h"
#include "core/codeview/source_view.h"
#include "core/target/target_run_state.h"
#include "debuginfo/store/source_modules.h"
#include "core/console/screen_services.h"
#include "debuginfo/store/global_symbols.h"

namespace {
enum : int {
  SlotPageUp = 16,
  SlotPageDown = 17,
  SlotLineUp = 18,
  SlotLineDown = 25,
  SlotSourceAtCursor = 31,
  SlotSourceAtPc = 40,
  SlotHistoryNewer = 68,
  SlotHistoryOlder = 69,
};

u8 Refuse() {
  HostBeep();
  return 0;
}

int ClampedCursorRow() {
  return std::clamp(CodeViewCursorRow, CodeAreaFirstRow(), std::max(CodeAreaFirstRow(), CodeAreaLastRow()));
}

// The value of the row after the last one.
u32 ValueAfterLastRow() {
  const int last = CodeAreaLastRow();
  if (CodeRowKind[last] != CodeRowInstruction) return CodeRowValue[last];
  char text[kDisassemblyLineSize];
  return CodeRowValue[last] + 2u * static_cast<u32>(std::max(DisassembleAt(CodeRowValue[last], text, sizeof text), 1));
}

void DrawRowInCodeArea(int row) {
  const u16 saved = ScreenArea;
  if (saved != AreaCode) {
    SwapAreaCursor(saved, AreaCode);
    ScreenArea = AreaCode;
  }
  const i16 attribute = TextAttribute;
  const u32 firstAddress = CodeRowValue[CodeAreaFirstRow()];
  const u32 next = CodeRowValue[row + 1 < ScreenMaxRows ? row + 1 : row];
  DrawDisassemblyRow(row);
  // Only this row is drawn: the next row keeps its value.
  if (row + 1 < ScreenMaxRows) CodeRowValue[row + 1] = next;
  CodeViewAddress = firstAddress;
  TextAttribute = attribute;
  if (saved != AreaCode) {
    SwapAreaCursor(AreaCode, saved);
    ScreenArea = saved;
  }
}

// One row forward: the rows move up and the new last row is drawn.
bool ScrollForward() {
  const int last = CodeAreaLastRow();
  const u32 next = ValueAfterLastRow();
  if (next < CodeRowValue[last]) return false;  // the top of the address space
  ScrollCodeArea(1);
  CodeRowValue[last] = next;
  DrawRowInCodeArea(last);
  return true;
}

// Whether the scan's answer shows a row above the first row: at the
// first row's own address only its label or source row can come above it.
bool AddsRowAbove(u32 address, u8 state, u32 firstAddress) {
  if (address != firstAddress) return true;
  const u8 kind = CodeRowKind[CodeAreaFirstRow()];
  char text[kDisassemblyLineSize];
  if (state == CodeRowInstruction) return AddressToSymbolText(address, 0) != nullptr && kind != CodeRowLabel;
  if (state == CodeRowLabel) return kind == CodeRowInstruction && SourceLineAt(address, text, sizeof text);
  return false;
}

// One row back: the row above the first row is found by the backward scan.
bool ScrollBackward() {
  const int first = CodeAreaFirstRow();
  const u32 oldFirst = CodeRowValue[first];
  const u8 state = FindAddressRowsAbove(1);
  const u32 address = CodeViewAddress;
  CodeViewAddress = oldFirst;
  if (!AddsRowAbove(address, state, oldFirst)) return false;
  ScrollCodeArea(-1);
  CodeRowValue[first] = address;
  CodeRowStartState = state;
  DrawRowInCodeArea(first);
  return true;
}

void LineDown() {
  const int row = ClampedCursorRow();
  CodeViewCursorRow = row;
  if (row < CodeAreaLastRow())
    ++CodeViewCursorRow;
  else
    ScrollForward();
}

void LineUp() {
  const int row = ClampedCursorRow();
  CodeViewCursorRow = row;
  if (row > CodeAreaFirstRow())
    --CodeViewCursorRow;
  else
    ScrollBackward();
}

// A page is the area's height less one row, so one row stays in view.
void PageDown() {
  const int first = CodeAreaFirstRow();
  const int last = CodeAreaLastRow();
  if (last <= first) return;
  CodeViewAddress = CodeRowValue[last];
  DrawDisassembly(CodeRowKind[last - 1]);
}

void PageUp() {
  const int height = CodeAreaLastRow() - CodeAreaFirstRow() + 1;
  const u8 state = FindAddressRowsAbove(std::max(height - 1, 1));
  DrawDisassembly(state);
}
// The source view's cursor moves: the view scrolls at its edges.
u8 SourceCursorKey(int slot) {
  const int first = CodeAreaFirstRow();
  const int last = CodeAreaLastRow();
  const int row = ClampedCursorRow();
  const int page = std::max(last - first, 1);
  CodeViewCursorRow = row;
  switch (slot) {
    case SlotLineDown:
      if (row < last) ++CodeViewCursorRow;
      else SourceViewScroll(1);
      break;
    case SlotLineUp:
      if (row > first) --CodeViewCursorRow;
      else SourceViewScroll(-1);
      break;
    case SlotPageDown: SourceViewScroll(page); break;
    case SlotPageUp: SourceViewScroll(-page); break;
    default: return Refuse();
  }
  return 0;
}

// Source display on or off: at the cursor row (31) or at the PC (40).
// Refused without source modules, while output goes straight to the
// screen, and (switching off) while the target runs.
u8 ToggleSourceDisplay(bool atCursor) {
  if (ModuleCount == 0 || ScreenArea >= AreaWholeScreen) return Refuse();
  const bool toSource = SourceStepMode != 2;
  if (!toSource && (TargetRunState & 1)) return Refuse();
  if (!ToggleCodeViewMode(toSource ? 2 : 1, atCursor)) return Refuse();
  return 0;
}
}  // namespace

u8 RunCursorCommandKey(int slot, bool afterCtrlQ, bool) {
  if (CodeAreaLastRow() < CodeAreaFirstRow()) return Refuse();
  if (slot == SlotHistoryNewer || slot == SlotHistoryOlder) {
    if (!MoveInJumpHistory(slot == SlotHistoryOlder ? 1 : -1)) return Refuse();
    return 0;
  }
  if (slot == SlotSourceAtCursor || slot == SlotSourceAtPc) return ToggleSourceDisplay(slot == SlotSourceAtCursor);
  if (CodeViewMode == 2 && !afterCtrlQ) return SourceCursorKey(slot);
  if (CodeViewMode != 1 || afterCtrlQ) return Refuse();
  switch (slot) {
    case SlotLineDown: LineDown(); break;
    case SlotLineUp: LineUp(); break;
    case SlotPageDown: PageDown(); break;
    case SlotPageUp: PageUp(); break;
    default: return Refuse();
  }
  SetDisassemblyTitle();
  return 0;
}

void ScrollCodeWindow(u16 command) {
  if (CodeAreaLastRow() < CodeAreaFirstRow()) return;
  if (CodeViewMode == 2) {
    const int page = std::max(CodeAreaLastRow() - CodeAreaFirstRow(), 1);
    switch (command) {
      case 0x8001: SourceViewScroll(page); break;
      case 0x8002: SourceViewScroll(1); break;
      case 0x8003: SourceViewScroll(-page); break;
      case 0x8004: SourceViewScroll(-1); break;
      default: break;
    }
    return;
  }
  if (CodeViewMode != 1) return;
  const int savedRow = CodeViewCursorRow;
  switch (command) {
    case 0x8001: PageDown(); break;
    case 0x8002:
      CodeViewCursorRow = CodeAreaLastRow();  // the line scrolls in at once
      LineDown();
      break;
    case 0x8003: PageUp(); break;
    case 0x8004:
      CodeViewCursorRow = CodeAreaFirstRow();
      LineUp();
      break;
    default: break;
  }
  CodeViewCursorRow = savedRow;
}
