// The console requests of the front end: internal commands in the key-code
// slot for scrolling, mouse clicks, inspect and watch, the code view, the
// Break window, jumps from window lines and the exit.
#include "core/session/console_requests.h"
#include "core/keys/key_reader.h"
#include <algorithm>
#include <cstring>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/source_view.h"
#include "core/codeview/pc_location.h"
#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/console_request_seam.h"
#include "core/console/output_history.h"
#include "core/console/screen_regions.h"
#include "core/console/screen_services.h"
#include "core/codeview/scroll_thumbs.h"
#include "core/console/text_screen.h"
#include "core/keys/key_handlers.h"
#include "core/keys/line_editor.h"
#include "core/run/break_origin.h"
#include "core/run/break_table.h"
#include "core/run/break_window_commands.h"
#include "core/runtime/abort_point.h"
#include "core/keys/core_exit.h"
#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/console/prompt.h"
#include "core/program/load_driver.h"
#include "core/runtime/string_helpers.h"
#include "core/target/memory_map.h"
#include "core/target/target_run_state.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/source_modules.h"

namespace {
// Key-handler slots the requests share with the keys.
constexpr int kSlotInspect = 11;
constexpr int kSlotModuleDialog = 38;
constexpr int kSlotSourceAtPc = 40;
// A click in the first columns of a disassembly row, or in the line-number
// margin of a source row ("nnnn|"), toggles its break.
constexpr int kBreakMarginColumns = 8;
constexpr int kSourceBreakMarginColumns = 5;
// The thumb never shows less than this many bytes of a MAP range.
constexpr u32 kThumbTailBytes = 48;

bool SentByCodeWindow() { return KeySlots.senderKind == 12 || KeySlots.senderKind == 13; }

bool InCodeArea(int row) { return row >= CodeAreaFirstRow() && row <= CodeAreaLastRow(); }

void ShowCursorMarker() { PlaceBlockCursor(CodeViewCursorColumn, CodeViewCursorRow); }

int CodeAreaHeight() { return std::max(CodeAreaLastRow() - CodeAreaFirstRow() + 1, 1); }

// The number of lines of the file the source view shows (its end is read
// once; the reader remembers it).
u32 SourceFileLines() {
  const i16 saved = SourceEchoMode;
  SourceEchoMode = SourceEchoCopyAny;
  ShowSourceLine(CurrentSourceFile, 0xFFFFFFF0u);
  SourceEchoMode = saved;
  return SourceLastLine == 0xFFFFFFFF ? SourceReaderLine : SourceLastLine;
}

// The source view from a first line; a first line that would leave rows
// past the file's end shows the bottom instead.
void ShowSourceFrom(u32 first) {
  const u32 lines = SourceFileLines();
  const u32 height = static_cast<u32>(CodeAreaHeight());
  if (lines > height && first > lines - height + 1) first = lines - height + 1;
  if (lines <= height || first == 0) first = 1;
  SourceViewPcLine = 0;
  ShowSourceFileAt(CurrentSourceFile, first);
}

// The thumb of the code area: in disassembly mode p per mille into the MAP
// range that holds the view, on a word boundary, keeping the last 48
// bytes; in source mode the line p per mille into the file.
void ThumbCodeArea(u32 p) {
  p = std::min<u32>(p, 1000);
  if (CodeViewMode == 2) {
    const u32 line = static_cast<u32>(static_cast<u64>(p) * SourceFileLines() / 1000);
    ShowSourceFrom(std::max<u32>(line, 1));
    return;
  }
  if (CodeViewMode != 1) return;
  const MemoryRange* range = FindMemoryRange(CodeViewAddress);
  if (!range) {
    MemoryFault = MemoryFaultUnmapped;
    return;
  }
  const u64 length = static_cast<u64>(range->end) - range->start + 1;
  u64 offset = length * p / 1000;
  if (length >= kThumbTailBytes) offset = std::min<u64>(offset, length - kThumbTailBytes);
  else offset = 0;
  CodeViewAddress = static_cast<u32>((range->start + offset) & ~u64{3});
  if (CodeViewAddress < range->start) CodeViewAddress = range->start;
  DrawCodeArea();
}

void ThumbCommandArea(u32 p) {
  const AreaSlot& area = AreaSlots[AreaCommand];
  const u32 height = static_cast<u32>(std::max(area.bottom - area.top, 1));
  const u32 lines = CommandHistoryLines();
  u32 index = static_cast<u32>(static_cast<u64>(std::min<u32>(p, 1000)) * lines / 1000);
  index = std::max(index, height - 1);
  index = std::min(index, lines - 1);
  ShowCommandHistoryLine(index);
}

void ScrollCommandAreaBy(u16 code) {
  static const ScrollKind Kinds[] = {ScrollPageDown, ScrollLineDown, ScrollPageUp, ScrollLineUp, ScrollTop, ScrollBottom};
  if (code >= 0x8001 && code <= 0x8006) ScrollCommandArea(Kinds[code - 0x8001]);
}

void ScrollSenderArea(u16 code, u32 thumb) {
  if (CodeViewFocus) {
    if (code == 0x8007)
      ThumbCodeArea(thumb);
    else if (code >= 0x8001 && code <= 0x8004)
      ScrollCodeWindow(code);
    else if (code == 0x8005 && CodeViewMode == 2)
      ShowSourceFrom(1);  // top and bottom move the source view only
    else if (code == 0x8006 && CodeViewMode == 2)
      ShowSourceFrom(0xFFFFFFF0u);
    return;
  }
  if (code == 0x8007)
    ThumbCommandArea(thumb);
  else
    ScrollCommandAreaBy(code);
}

// 0x8001 to 0x8008: the sender's area scrolls with the keys pointed at it;
// the cursor row and the keys' area are restored afterwards.
void RunScrollRequest(u16 code) {
  RemoveBlockCursor();
  const u16 savedFocus = CodeViewFocus;
  const int savedRow = CodeViewCursorRow;
  CodeViewFocus = SentByCodeWindow() ? 1 : 0;
  YieldToGui();
  ScrollSenderArea(code, KeySlots.scrollValue);
  YieldToGui();
  CodeViewCursorRow = savedRow;
  CodeViewFocus = savedFocus;
  if (CodeViewFocus) ShowCursorMarker();
}

void SendScrollThumbs() {
  SetCodeScrollPos(GetCodeScrollPermille());
  const AreaSlot& area = AreaSlots[AreaCommand];
  const u32 height = static_cast<u32>(std::max(area.bottom - area.top, 1));
  SetCommandScrollPos(CommandScrollPermille(CommandViewBottomLine() + 1, CommandHistoryLines(), height));
}

// Runs f as the front end's services run: no yields, errors posted to
// PendingMessageId, an abort ending only f; a posted message becomes the
// status.
template <class F> void RunAsFrontEndService(F&& f) {
  const u32 inside = InsideInterpreter;
  const u32 guiCall = GuiCallFlag;
  const int depth = ScreenRegionDepth();
  InsideInterpreter = 0;
  GuiCallFlag = 1;
  RunAbortBracket(f);
  InsideInterpreter = inside;
  GuiCallFlag = guiCall;
  RestoreScreenRegions(depth);
  if (PendingMessageId) {
    SetCoreStatus(PendingMessageId - 1u, StatusMessage);
    PendingMessageId = 0;
  }
}

// Sets or deletes the break point at the address on the front end's terms.
void ToggleBreakAt(u32 address) {
  RunAsFrontEndService([address] {
    if (FindBreakRow(address, false) >= 0)
      DeleteBreakPoint(address);
    else
      SetBreakPoint(address, 1, false);
    RedrawCodeArea();
  });
  RaiseGuiRequest(RequestRefreshBreak);
}

void ToggleBreakAtRow(int row) {
  if (RefuseWhileRunning()) return;
  if (CodeRowKind[row] == CodeRowSource) return;
  CodeViewCursorRow = row;
  ToggleBreakAt(CodeRowValue[row]);
}

// The break points of a source row's line, one per copy of its code: only
// a line that has code of its own takes them.
void ToggleBreakAtSourceRow(int row) {
  if (RefuseWhileRunning()) return;
  CodeViewCursorRow = row;
  const u32 line = SourceRowLine(row);
  int done = 0;
  RunAsFrontEndService([line, &done] {
    done = ToggleLineBreakPoint(CurrentSourceFile, line);
    RedrawCodeArea();
  });
  if (done == 0) {
    SetCoreStatus(3, StatusString);  // 724 "ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません"
    return;
  }
  RaiseGuiRequest(RequestRefreshBreak);
}

// 0x8010: a click at the mouse cell gives the keys to its area; in the code
// area it moves the cursor or, in the break margin, toggles a break point.
void RunClickRequest() {
  const int row = MouseRow, column = MouseColumn;
  if (!InCodeArea(row)) {
    if (CodeViewFocus) ToggleCodeView();
    return;
  }
  if (!CodeViewFocus) ToggleCodeView();
  if (CodeViewMode == 1 && column < kBreakMarginColumns) {
    ToggleBreakAtRow(row);
  } else if (CodeViewMode == 2 && column < kSourceBreakMarginColumns) {
    ToggleBreakAtSourceRow(row);
  } else {
    CodeViewCursorRow = row;
    if (CodeViewMode == 2) CodeViewCursorColumn = column;
  }
  ShowCursorMarker();
}

// 0x8011: a double click on the cursor's cell in the source view inspects
// the expression under it.
void RunDoubleClickRequest() {
  if (CodeViewMode == 2 && MouseColumn == CodeViewCursorColumn && MouseRow == CodeViewCursorRow)
    RunKeyHandler(kSlotInspect);
}

void RunInspectRequest() {
  StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, CommandText);
  InspectSharedText();
}

void RunWatchRequest() {
  if (AddWatchFromSharedText() != 0) SetCoreStatus(4, StatusString);  // 725 "ｳｫｯﾁ登録できません"
}

// The text replaces the command row, then a new prompt follows.
void PrintOnPromptRow(const char* text) {
  const int row = ConsoleScreenState.cursorRow;
  if (row < AreaSlots[AreaCommand].top || row >= AreaSlots[AreaCommand].bottom) return;
  ClearRowTail(0, row);
  ConsoleGotoXY(0, row);
  ConPutString(text);
  ConPutChar('\n');
  PrintPrompt();
}

// 0x8102: the shared text on the command row.
void RunPrintTextRequest() { PrintOnPromptRow(SharedTextBuffer); }

void RunSourceViewRequest() {
  if (CodeViewMode != 2) RunKeyHandler(kSlotSourceAtPc);
}

void RunDisassemblyViewRequest() {
  if (CodeViewMode == 1) return;
  SetCodeViewMode(1);
  ShowPcLocation();
}

// A file's line in the source view: the line a third of the area below the
// top (from line 1 when it is nearer the start), the cursor on it at the
// first text column.
bool JumpToSourceLine(const char* fileName, u32 line) {
  if (line == 0 || !fileName || !*fileName) return false;
  // only a file of the program's modules
  char name[CurrentSourceFileSize];
  StrCopyBounded(name, sizeof name, fileName);
  if (FindModuleName(name, sizeof name, 0) == nullptr) return false;
  fileName = name;
  const u32 third = static_cast<u32>(CodeAreaHeight() / 3);
  const u32 first = line > third ? line - third : 1;
  RemoveBlockCursor();
  if (!ShowSourceFileAt(fileName, first)) return false;
  CodeViewCursorRow = CodeAreaFirstRow() + static_cast<int>(line - first);
  CodeViewCursorColumn = SourceTextColumn;
  ShowCursorMarker();
  return true;
}

// 0x8400: a window line names a file and line (source view), or carries an
// address in hexadecimal after ": " at its 20th character.
void RunJumpRequest() {
  char line[sizeof CommandText];
  StrCopyBounded(line, sizeof line, CommandText);
  const u32 length = StrLength(line);
  if (length > 1 && line[1] != ' ' && CodeViewMode == 2) {
    char* name = line + 1;
    char* end = name;
    while (*end && *end != ' ' && *end != ':') ++end;
    const char* p = end;
    while (*p && !IsDecDigit(*p)) ++p;
    u32 number = 0;
    for (; IsDecDigit(*p); ++p) number = number * 10 + static_cast<u32>(*p - '0');
    *end = 0;
    if (JumpToSourceLine(name, number)) return;
  }
  if (length < 20 || line[19] != ':') return;
  line[19] = '0';
  line[20] = 'x';
  const char* saved = ParsePointer;
  const i16 savedError = ErrorWord;
  ParsePointer = line + 19;
  ErrorWord = 0;
  const u32 address = ParseExpression();
  const bool ok = ErrorWord == 0;
  ParsePointer = saved;
  ErrorWord = savedError;
  if (!ok) return;
  if (CodeViewMode != 1) SetCodeViewMode(1);
  CodeViewAddress = address;
  CodeViewCursorRow = CodeAreaFirstRow();
  DrawCodeArea();
}

struct ConsoleRequestRow {
  u16 code;
  void (*run)();
};

const ConsoleRequestRow ConsoleRequestTable[] = {
    {0x8009, SendScrollThumbs},
    {0x8010, RunClickRequest},
    {0x8011, RunDoubleClickRequest},
    {0x8100, RunInspectRequest},
    {0x8101, RunWatchRequest},
    {0x8102, RunPrintTextRequest},
    {0x8200, RunSourceViewRequest},
    {0x8201, RunDisassemblyViewRequest},
    {0x8202, [] { RunKeyHandler(kSlotModuleDialog); }},
    {0x8203, RemoveBlockCursor},
    {0x8204, ShowCursorMarker},
    {0x8300, RunBreakWindowCommand},
    {0x8400, RunJumpRequest},
    {0xFFFF, [] { ExitCore(); }},
};
}  // namespace

void RunConsoleRequest() {
  const u16 code = KeySlots.keyCode;
  KeySlots.keyCode = 0;
  // A load from the front end's menu ran outside the core, where nothing
  // reaches the command area: what it had to say comes now, before the
  // front end's request that follows every such load.
  if (LoadNoticeText[0] != 0) {
    PrintOnPromptRow(LoadNoticeText);
    LoadNoticeText[0] = 0;
  }
  if (code >= 0x8001 && code <= 0x8008) {
    RunScrollRequest(code);
    return;
  }
  for (const ConsoleRequestRow& row : ConsoleRequestTable) {
    if (row.code != code) continue;
    row.run();
    return;
  }
}
