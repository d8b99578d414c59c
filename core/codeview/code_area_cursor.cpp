// The code area's share of the keys: the cursor row moves a line or a page,
// scrolling the area at its edges, the source view's cursor moves along its
// line by characters and words, and the jump history is walked. The other
// code-area keys (inspect, find, break at the cursor, ...) come with the
// cursor commands.
#include "core/codeview/code_area_cursor.h"
#include <algorithm>

#include "core/codeview/code_area.h"
#include "core/codeview/code_view_selection.h"
#include "core/runtime/code_view_state.h"
#include "core/host/host_interface.h"
#include "core/codeview/jump_history.h"
#include "core/codeview/listing_commands.h"
#include "core/codeview/source_view.h"
#include "core/target/target_run_state.h"
#include "debuginfo/store/source_modules.h"
#include "core/console/screen_services.h"
#include "core/console/text_screen.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/global_symbols.h"

namespace {
enum : int {
  SlotWordLeft = 10,
  SlotPageUp = 16,
  SlotPageDown = 17,
  SlotLineUp = 18,
  SlotWordRight = 19,
  SlotCharLeft = 23,
  SlotCharRight = 24,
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
// The text column of the character before column (a double-byte
// character counts as one).
u32 PreviousCharacter(const char* line, u32 column) {
  u32 start = 0;
  for (u32 i = 0; i < column && line[i];) {
    start = i;
    i += IsLeadByte(static_cast<u8>(line[i])) && line[i + 1] ? 2 : 1;
  }
  return start;
}

u32 NextCharacter(const char* line, u32 column, u32 length) {
  if (column >= length) return length;
  return column + (IsLeadByte(static_cast<u8>(line[column])) && line[column + 1] ? 2 : 1);
}

// WordStar's words: to the start of the next word, or back to the start of
// this or the previous one; a word is a run of identifier characters.
u32 NextWord(const char* line, u32 column, u32 length) {
  while (column < length && IsIdentifierChar(line[column])) ++column;
  while (column < length && !IsIdentifierChar(line[column])) column = NextCharacter(line, column, length);
  return column;
}

u32 PreviousWord(const char* line, u32 column) {
  while (column > 0 && !IsIdentifierChar(line[column - 1])) column = PreviousCharacter(line, column);
  while (column > 0 && IsIdentifierChar(line[column - 1])) --column;
  return column;
}

// The source view's cursor along its line (a character, or after ^Q to the
// line's start or end; a word); the view scrolls sideways to keep it in
// the area.
u8 SourceColumnKey(int slot, bool afterCtrlQ) {
  char line[kSourceTextSize];
  u32 column = 0;
  if (!CursorSourceLine(line, sizeof line, &column)) return Refuse();
  const u32 length = StrLength(line);
  const bool left = slot == SlotCharLeft || slot == SlotWordLeft;
  u32 target = column;
  const bool character = slot == SlotCharLeft || slot == SlotCharRight;
  if (afterCtrlQ && character)
    target = left ? 0 : length;
  else if (slot == SlotCharLeft)
    target = column > length ? length : PreviousCharacter(line, column);
  else if (slot == SlotCharRight)
    target = NextCharacter(line, column, length);
  else if (slot == SlotWordLeft)
    target = PreviousWord(line, std::min(column, length));
  else
    target = NextWord(line, column, length);
  if (target == column) return Refuse();
  const u32 width = static_cast<u32>(std::max(CodeAreaColumns - SourceTextColumn - 1, 1));
  u32 offset = SourceViewColumnOffset;
  if (target < offset) offset = target;
  if (target >= offset + width) offset = target - width + 1;
  if (offset != SourceViewColumnOffset && offset <= 0xFFFF) {
    SourceViewColumnOffset = static_cast<u16>(offset);
    ShowSourceAround(CurrentSourceFile, CodeRowValue[CodeAreaFirstRow()], false);
  }
  CodeViewCursorColumn = SourceTextColumn + static_cast<int>(target - SourceViewColumnOffset);
  return 0;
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
  if (CodeViewMode == 2 && (slot == SlotCharLeft || slot == SlotCharRight || slot == SlotWordLeft ||
                            slot == SlotWordRight))
    return SourceColumnKey(slot, afterCtrlQ);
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
