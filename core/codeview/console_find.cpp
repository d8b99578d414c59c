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
enum : u32 { AreaCommandWord = 1, AreaSourceWord = 2, AreaDisassemblyWord = 4 };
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

u32 CodeViewPosition() { return CodeRowValue[CodeAreaFirstRow()] ^ (static_cast<u32>(CodeViewMode) << 30); }

// Marks the matched cells of a screen row, or ">>>" near the right edge
// when the hit lies beyond the visible width.
void MarkHit(int row, int column, int length, int width) {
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
  if (code && !source && (TargetRunState & 1)) {
    SetCoreStatus(7, StatusString);  // 728 "現在使用できないコマンドです"
    return;
  }
  AreaFind& area = code ? CodeFind : CommandFind;
  const bool moved = !area.hit || area.view != (code ? CodeViewPosition() : CommandViewBottomLine());
  RequestParams& p = CoreRequestBlock.params;
  p = {};
  p.words[0] = (code ? (source ? AreaSourceWord : AreaDisassemblyWord) : AreaCommandWord) | (flags == 3 ? 0x1000u : 0u);
  u16 searchFlags = flags;
  if (flags & FindAgain) searchFlags |= area.flags;
  if (!code && !(flags & FindAgain)) searchFlags |= kBackward;
  if (code && !source) searchFlags |= kDisassemblyFlag;
  p.words[1] = searchFlags;
  if (source) {
    const u32 line = SourceRowLine(CodeViewCursorRow);
    p.words[2] = line;
    p.words[3] = static_cast<u32>(std::max(CodeViewCursorColumn + SourceViewColumnOffset - SourceTextColumn, 0));
    p.words[4] = line + 1;
  } else if (code) {
    p.words[2] = static_cast<u32>(std::clamp(CodeViewCursorRow, CodeAreaFirstRow(), CodeAreaLastRow()));
    p.words[3] = moved ? 0 : area.column;
    p.words[4] = moved ? 0 : area.line + 1;
    p.words[5] = static_cast<u32>(CodeAreaLastRow());
    p.words[6] = 0;
    p.words[7] = static_cast<u32>(CodeViewCursorRow);
  } else {
    const u32 lines = CommandHistoryLines();
    p.words[2] = moved ? (lines >= 2 ? lines - 2 : 0) : area.line;
    p.words[3] = moved ? 0 : area.column;
    p.words[4] = moved ? 0 : area.line + 1;
    p.words[5] = 1;  // the lines come from the output history
  }
  RaiseGuiRequest(RequestFind);
  // the answer: the remembered direction, found flag, line, column, end
  area.flags = static_cast<u16>(p.words[1] & kBackward);
  if (p.words[12] == 0) return;
  const u32 line = p.words[13], column = p.words[14], end = std::max(p.words[15], p.words[14]);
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
