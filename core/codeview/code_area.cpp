// The code area's rows in disassembly mode: drawing, the per-row records,
// the PC, break and jump fills and the one-row scroll.
#include "core/codeview/code_area.h"

#include <algorithm>
#include <cstring>

#include "core/runtime/abort_point.h"
#include "core/run/break_table.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/runtime/front_end_protocol.h"
#include "core/codeview/jump_history.h"
#include "core/codeview/listing_commands.h"
#include "core/codeview/source_view.h"
#include "core/console/output_history.h"
#include "core/runtime/parse.h"
#include "core/target/register_file.h"
#include "core/console/screen_services.h"
#include "core/codeview/scroll_thumbs.h"
#include "debuginfo/store/global_symbols.h"

// Draws the disassembly listing from the top row down: each row picks what to show from its
// recorded value and the kind of the row above, then records its own kind and hands the next row
// its value. Redraws, address look-ups and the one-row scroll all work from these records, so they
// must stay in step with the screen. The PC and jump fills lie over the rows and keep the
// attributes they replaced, so that they can be taken off again or move with a scroll. In source
// mode (2) drawing goes to the source view and the records hold its line values instead.
u32 CodeRowValue[ScreenMaxRows];
u8 CodeRowKind[ScreenMaxRows];
u8 CodeRowStartState = CodeRowInstruction;
int CodeRowsDrawnLast = -1;

namespace {
// A saved fill: the row and the attributes it replaced.
struct SavedFill {
  // -1 means no fill; setting it without RestoreFill forgets the fill and leaves the screen as it
  // is.
  int row = -1;
  u8 attributes[ScreenMaxColumns];
};
SavedFill PcFill;
SavedFill JumpFill;

void RestoreFill(SavedFill& fill) {
  if (fill.row < 0) return;
  RemoveBlockCursor();
  SetRowAttributes(fill.row, fill.attributes);
  fill.row = -1;
}

// Restoring first keeps one row per fill. It also matters when the same row is marked twice:
// without it the second call would save the fill's own colour as the original.
void SaveFill(SavedFill& fill, int row) {
  RestoreFill(fill);
  for (int column = 0; column < ScreenMaxColumns; ++column) fill.attributes[column] = GetCellAttribute(column, row);
  fill.row = row;
}

// A fill that moved with the rows; one pushed out of the area is dropped.
void ShiftFill(SavedFill& fill, int by) {
  if (fill.row < 0) return;
  fill.row += by;
  if (fill.row < CodeAreaFirstRow() || fill.row > CodeAreaLastRow()) fill.row = -1;
}

// A match at BreakUserRows or beyond does not count and leaves the row unmarked.
bool HasEnabledBreak(u32 address) {
  const int row = FindBreakRow(address, true);
  return row >= 0 && row < BreakUserRows;
}

// Output goes to the code area's slot while the area is drawn.
u16 EnterCodeAreaOutput() {
  // The result must be passed to LeaveCodeAreaOutput, which swaps the cursors back; if the code
  // area was already current, neither call changes anything.
  const u16 saved = ScreenArea;
  if (saved != AreaCode) {
    SwapAreaCursor(saved, AreaCode);
    ScreenArea = AreaCode;
  }
  return saved;
}

void LeaveCodeAreaOutput(u16 saved) {
  if (saved == AreaCode) return;
  SwapAreaCursor(AreaCode, saved);
  ScreenArea = saved;
}

}  // namespace

void SetDisassemblyTitle() {
  static const char kNoSymbol[] = "";
  // With no rows (last row -1) the inner max makes the bounds 0 and 0; std::clamp must not get an
  // upper bound below the lower one.
  const int row = std::clamp(CodeViewCursorRow, CodeAreaFirstRow(), std::max(CodeAreaFirstRow(), CodeAreaLastRow()));
  const char* name = AddressToSymbolText(CodeRowValue[row], 0);
  if (name != nullptr)
    SetCodeViewTitle(name, row);
  else
    PendingCodeTitle = kNoSymbol;
}

int CodeAreaFirstRow() { return 0; }
int CodeAreaLastRow() { return std::min(ConsoleScreenState.codeAreaLastRow, ScreenMaxRows - 1); }

void ClearRowTail(int column, int row) {
  if (row < 0 || row >= ScreenMaxRows) return;
  ScreenCell* cells = ScreenRowCells(row);
  for (int c = std::max(column, 0); c < ScreenColumns && c < ScreenMaxColumns; ++c) {
    cells[c] = {' ', 7};
    MarkDirtyCell(c, row);
  }
}

int FindInstructionRow(u32 address) {
  const int last = std::min(CodeRowsDrawnLast, CodeAreaLastRow());
  // The kind is tested too, because a label or source row carries the same address as the
  // instruction below it.
  for (int row = CodeAreaFirstRow(); row <= last; ++row)
    if (CodeRowKind[row] == CodeRowInstruction && CodeRowValue[row] == address) return row;
  return -1;
}

void MarkCodeRow(int row, u8 attribute) {
  if (row < CodeAreaFirstRow() || row > CodeAreaLastRow()) return;
  // The block cursor's swapped cell would be saved or overwritten swapped;
  // the line editor places it again before the next key.
  RemoveBlockCursor();
  if (attribute == kPcRowAttribute) SaveFill(PcFill, row);
  if (attribute == kJumpRowAttribute) SaveFill(JumpFill, row);
  FillRowAttribute(row, attribute);
}

void ClearHighlight() { RestoreFill(PcFill); }
void ClearJumpHighlight() { RestoreFill(JumpFill); }
int PcFillRow() { return PcFill.row; }

u32 DrawDisassemblyRow(int row) {
  const int first = CodeAreaFirstRow();
  // The kind above makes one address advance through its rows. If 0x100 has a symbol and a source
  // line, an instruction above gives the label, the label gives the source row, and the source row
  // gives the instruction; only then does the address move on.
  const u8 above = row == first ? CodeRowStartState : CodeRowKind[row - 1];
  const u32 address = CodeRowValue[row];
  ConsoleGotoXY(0, row);
  TextAttribute = 7;
  char text[kDisassemblyLineSize];
  u32 next = address;
  const char* name = above == CodeRowInstruction ? AddressToSymbolText(address, 0) : nullptr;
  if (name != nullptr) {
    CodeRowKind[row] = CodeRowLabel;
    ScreenPutString(name);
    ScreenPutChar(':');
    ClearRowTail(ConsoleScreenState.cursorColumn, row);
  } else if (above != CodeRowSource && SourceLineAt(address, text, sizeof text)) {
    CodeRowKind[row] = CodeRowSource;
    ScreenPutChar(0xFF);  // the source row in attribute 3 ('6' selects it)
    ScreenPutChar('6');
    ScreenPutString(text);
    ScreenPutChar(0xFE);
    ClearRowTail(ConsoleScreenState.cursorColumn, row);
  } else {
    CodeRowKind[row] = CodeRowInstruction;
    // FormatDisassemblyLine works on CodeViewAddress and advances it, which yields the next row's
    // address; the view's own address is put back afterwards.
    const u32 saved = CodeViewAddress;
    CodeViewAddress = address;
    FormatDisassemblyLine(false, text, sizeof text);
    next = CodeViewAddress;
    CodeViewAddress = saved;
    ScreenPutString(text);
    ClearRowTail(ConsoleScreenState.cursorColumn, row);
    // The break fill goes first, so that the PC fill saves the break colours and ClearHighlight
    // brings them back.
    if (HasEnabledBreak(address)) MarkCodeRow(row, kBreakRowAttribute);
    if (address == (CurrentProgramCounter() & ~1u)) MarkCodeRow(row, kPcRowAttribute);
  }
  if (row + 1 < ScreenMaxRows) CodeRowValue[row + 1] = next;
  return next;
}

void DrawDisassembly(u8 startState) {
  const int first = CodeAreaFirstRow();
  const int last = CodeAreaLastRow();
  if (last < first) return;
  // The caller's error is set aside, so drawing starts without one and an error it raises is
  // dropped at the end.
  const i16 savedError = ErrorWord;
  ErrorWord = 0;
  RemoveBlockCursor();
  const u16 savedArea = EnterCodeAreaOutput();
  const i16 savedAttribute = TextAttribute;
  // The old fills belong to rows that are drawn anew.
  PcFill.row = -1;
  JumpFill.row = -1;
  const u32 firstAddress = CodeViewAddress;
  CodeRowValue[first] = firstAddress;
  CodeRowStartState = startState > CodeRowSource ? static_cast<u8>(CodeRowInstruction) : startState;
  // The restoring steps stay outside the bracket, so that they still run when a row aborts the
  // loop.
  RunAbortBracket([&] {
    for (int row = first; row <= last; ++row) DrawDisassemblyRow(row);
  });
  CodeViewAddress = firstAddress;
  CodeRowsDrawnLast = last;
  TextAttribute = savedAttribute;
  SetDisassemblyTitle();
  if (InsideInterpreter) SetCodeScrollPos(GetCodeScrollPermille());
  LeaveCodeAreaOutput(savedArea);
  ErrorWord = savedError;
  ClearEmulatorFault();
}

void DrawCodeArea() {
  if (CodeViewMode == 2) {
    RedrawSourceView();
    return;
  }
  DrawDisassembly(CodeRowInstruction);
}

void RedrawCodeArea() {
  if (CodeViewMode == 2) {
    RedrawSourceView();
    return;
  }
  // Reusing the start state keeps the same top row. If the label of 0x100 has scrolled off,
  // starting from CodeRowInstruction would bring it back and push the other rows down.
  CodeViewAddress = CodeRowValue[CodeAreaFirstRow()];
  DrawDisassembly(CodeRowStartState);
}

void ScrollCodeArea(int direction) {
  const int first = CodeAreaFirstRow();
  const int last = CodeAreaLastRow();
  if (last <= first || direction == 0) return;
  const int moved = last - first;
  RemoveBlockCursor();
  ScrollScreenRows(first, last + 1, direction);
  int freed;
  if (direction > 0) {
    // The row leaving at the top becomes the row above the first, so its kind must be read before
    // the move overwrites it.
    CodeRowStartState = CodeRowKind[first];
    std::memmove(&CodeRowValue[first], &CodeRowValue[first + 1], sizeof(u32) * moved);
    std::memmove(&CodeRowKind[first], &CodeRowKind[first + 1], moved);
    ShiftFill(PcFill, -1);
    ShiftFill(JumpFill, -1);
    freed = last;
  } else {
    // Going back, the first row's record and CodeRowStartState are still the old ones after the
    // move; the caller sets both before drawing the freed row.
    std::memmove(&CodeRowValue[first + 1], &CodeRowValue[first], sizeof(u32) * moved);
    std::memmove(&CodeRowKind[first + 1], &CodeRowKind[first], moved);
    ShiftFill(PcFill, 1);
    ShiftFill(JumpFill, 1);
    freed = first;
  }
  ClearRowTail(0, freed);
  MarkDirtyRows(first, last + 1);
  CodeViewAddress = CodeRowValue[first];
  ScrollFeedback |= 1;
  if (!InsideInterpreter) return;
  // The rows scroll by one: forward the old second row becomes the top.
  ScrollRequest& r = CoreRequestBlock.params.scroll;
  r.codeArea = 1;
  r.oldTop = static_cast<u32>(direction > 0 ? first : first + 1);
  r.newTop = static_cast<u32>(direction > 0 ? first + 1 : first);
  r.lastRow = static_cast<u32>(last);
  RaiseGuiRequest(RequestScroll);
}

void SetCodeViewMode(i16 mode) {
  if (mode == CodeViewMode) return;
  // Leaving the source view remembers the line at the cursor row.
  if (CodeViewMode == 2) {
    const int row = std::clamp(CodeViewCursorRow, CodeAreaFirstRow(), std::max(CodeAreaFirstRow(), CodeAreaLastRow()));
    // A row value of 0 carries no line, so the line remembered earlier stays.
    if (CodeRowValue[row] != 0) RememberedSourceLine = CodeRowValue[row];
  }
  CodeViewMode = mode;
  CodeRowsDrawnLast = -1;  // the rows show the other mode's values
  SourceStepMode = mode == 2 ? 2 : 0;
  CodeViewShowsSource = mode == 2 ? 1 : 0;
}

void ResetCodeArea() {
  std::memset(CodeRowValue, 0, sizeof CodeRowValue);
  std::memset(CodeRowKind, 0, sizeof CodeRowKind);
  CodeRowStartState = CodeRowInstruction;
  // Zeroed records look like instruction rows at address 0; -1 here keeps FindInstructionRow from
  // matching them.
  CodeRowsDrawnLast = -1;
  PcFill.row = -1;
  JumpFill.row = -1;
  ClearJumpHistory();
}
