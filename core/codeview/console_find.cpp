// Find in the command area or the code area through the front end.
#include "core/codeview/console_find.h"

#include <algorithm>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/source_view.h"
#include "core/console/output_history.h"
#include "core/console/screen_services.h"
#include "core/console/text_screen.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/target_run_state.h"
#include "debuginfo/store/source_modules.h"

namespace {
// Searches the command history, the shown source file or the disassembly rows through the front
// end. FindInConsole picks the area from CodeViewFocus and CodeViewMode, fills a FindRequest,
// raises RequestFind and reads the answer from its own FindResult. The Show function for that area
// then brings the hit into view, marks it and stores the view's position, by which the next find
// tells whether the view has moved.
constexpr u16 kBackward = 2;
constexpr u16 kDisassemblyFlag = 0x8000;
constexpr u8 kHitAttribute = 32;

// What each area remembers of its last hit, so that a repeated find goes
// on after it while the view has not moved.
struct AreaFind {
  u16 flags = 0;
  bool hit = false;
  u32 line = 0;
  u32 column = 0;
  u32 view = 0;  // the view's position when the hit was shown
};
AreaFind CommandFind, CodeFind;

int CodeAreaHeight() { return std::max(CodeAreaLastRow() - CodeAreaFirstRow() + 1, 1); }

// The mode goes into the top two bits, so a change of mode counts as a move even if the first
// row's value is the same: value 0x100 gives 0x40000100 in mode 1 and 0x80000100 in mode 2.
u32 CodeViewPosition() { return CodeRowValue[CodeAreaFirstRow()] ^ (static_cast<u32>(CodeViewMode) << 30); }

// Marks the matched cells of a screen row, or ">>>" near the right edge
// when the hit lies beyond the visible width.
void MarkHit(int row, int column, int length, int width) {
  // With a width of 80, columns 77 to 79 are marked.
  if (column >= width) {
    for (int i = 0; i < 3; ++i) SetCellAttribute(width - 3 + i, row, kHitAttribute);
    return;
  }
  for (int i = 0; i < length && column + i < width; ++i) SetCellAttribute(column + i, row, kHitAttribute);
}

void ShowCommandHit(u32 line, u32 column, u32 end) {
  const AreaSlot& area = AreaSlots[AreaCommand];
  const u32 height = static_cast<u32>(std::max(area.bottom - area.top, 1));
  const u32 lines = CommandHistoryLines();
  u32 bottom = std::max(line, height - 1);
  if (lines > 0) bottom = std::min(bottom, lines - 1);
  ShowCommandHistoryLine(bottom);
  // The bottom line actually shown is read back, since the row is counted up from it; a hit
  // outside the window is not marked.
  const u32 shownBottom = CommandViewBottomLine();
  if (line > shownBottom || shownBottom - line >= height) return;
  const int row = area.bottom - 1 - static_cast<int>(shownBottom - line);
  MarkHit(row, static_cast<int>(column), static_cast<int>(end - column), CommandAreaColumns);
  CommandFind.view = shownBottom;
}

void ShowSourceHit(u32 line, u32 column, u32 end) {
  const u32 half = static_cast<u32>(CodeAreaHeight() / 2);
  const u32 first = line > half ? line - half : 1;
  RemoveBlockCursor();
  if (!ShowSourceFileAt(CurrentSourceFile, first)) return;
  const int row = CodeAreaFirstRow() + static_cast<int>(line - first);
  CodeViewCursorRow = row;
  CodeViewCursorColumn = SourceTextColumn + static_cast<int>(column);
  MarkHit(row, SourceTextColumn + static_cast<int>(column), static_cast<int>(end - column), CodeAreaColumns);
  PlaceBlockCursor(CodeViewCursorColumn, CodeViewCursorRow);
  CodeFind.view = CodeViewPosition();
}

void ShowDisassemblyHit(u32 row, u32 column, u32 end) {
  if (static_cast<int>(row) < CodeAreaFirstRow() || static_cast<int>(row) > CodeAreaLastRow()) return;
  RemoveBlockCursor();
  CodeViewAddress = CodeRowValue[row];
  DrawDisassembly(CodeRowKind[row]);
  // The hit's row was made the start of the redrawn listing, so cursor and mark go to the first
  // row, not to the row searched.
  const int first = CodeAreaFirstRow();
  CodeViewCursorRow = first;
  CodeViewCursorColumn = static_cast<int>(column);
  MarkHit(first, static_cast<int>(column), static_cast<int>(end - column), CodeAreaColumns);
  PlaceBlockCursor(CodeViewCursorColumn, CodeViewCursorRow);
  CodeFind.view = CodeViewPosition();
}
}  // namespace

void FindInConsole(u16 flags) {
  const bool code = CodeViewFocus != 0 && CodeViewMode != 0;
  const bool source = code && CodeViewMode == 2;
  // Only disassembly is refused here; source and command finds go on.
  if (code && !source && (TargetRunState & 1)) {
    SetCoreStatus(7, StatusString);  // 728 "現在使用できないコマンドです"
    return;
  }
  AreaFind& area = code ? CodeFind : CommandFind;
  const bool moved = !area.hit || area.view != (code ? CodeViewPosition() : CommandViewBottomLine());
  FindRequest request{};
  static FindRows rows;  // the disassembly's rows as the search began
  FindResult result{};
  // The value 3 is FindAgain together with kBackward.
  request.area = (code ? (source ? FindAreaSource : FindAreaDisassembly) : FindAreaCommand) | (flags == 3 ? FindAreaRepeat : 0u);
  u16 searchFlags = flags;
  // area.flags holds the direction of the area's last search, so a repeat after a backward find
  // goes backward again.
  if (flags & FindAgain) searchFlags |= area.flags;
  // A new find in the command area starts backward.
  if (!code && !(flags & FindAgain)) searchFlags |= kBackward;
  if (code && !source) searchFlags |= kDisassemblyFlag;
  request.flags = searchFlags;
  if (source) {
    // A source find starts from the cursor, not from the remembered hit, so moving the cursor
    // changes where it goes on.
    const u32 line = SourceRowLine(CodeViewCursorRow);
    request.startLine = line;
    request.startColumn = static_cast<u32>(std::max(CodeViewCursorColumn + SourceViewColumnOffset - SourceTextColumn, 0));
    request.continueLine = line + 1;
  } else if (code) {
    request.startLine = static_cast<u32>(std::clamp(CodeViewCursorRow, CodeAreaFirstRow(), CodeAreaLastRow()));
    request.startColumn = moved ? 0 : area.column;
    request.continueLine = moved ? 0 : area.line + 1;
    rows.lastRow = static_cast<u32>(CodeAreaLastRow());
    rows.cursorRow = static_cast<u32>(CodeViewCursorRow);
    // Bounded by both the snapshot's size and the screen's row tables.
    for (u32 r = 0; r < FindRowCount && r < static_cast<u32>(ScreenMaxRows); ++r) {
      rows.addresses[r] = CodeRowValue[r];
      rows.kinds[r] = CodeRowKind[r];
    }
    request.rows = &rows;
  } else {
    const u32 lines = CommandHistoryLines();
    // After a move the start is the line before the newest: 48 of 50 lines, counted from 0. With
    // fewer than two lines it is 0.
    request.startLine = moved ? (lines >= 2 ? lines - 2 : 0) : area.line;
    request.startColumn = moved ? 0 : area.column;
    request.continueLine = moved ? 0 : area.line + 1;
    request.fromHistory = 1;
  }
  // Preset with the direction asked for, which stands unless the answer changes it.
  result.backward = (searchFlags & kBackward) ? 1 : 0;
  request.result = &result;
  CoreRequestBlock.params = {};
  CoreRequestBlock.params.find = request;
  RaiseGuiRequest(RequestFind);
  // result lives on this call's stack, so its address must not stay in the shared request block.
  CoreRequestBlock.params.find.result = nullptr;
  CoreRequestBlock.params.find.rows = nullptr;
  // the answer: the direction searched, found flag, line, column, end
  area.flags = result.backward ? kBackward : 0;
  // Without a hit the new direction is kept, but the earlier hit stays remembered.
  if (!result.found) return;
  // end is raised to at least column, so the marked length is never negative.
  const u32 line = result.line, column = result.column, end = std::max(result.end, result.column);
  area.hit = true;
  area.line = line;
  area.column = column;
  if (source)
    ShowSourceHit(line, column, end);
  else if (code)
    ShowDisassemblyHit(line, column, end);
  else
    ShowCommandHit(line, column, end);
}
