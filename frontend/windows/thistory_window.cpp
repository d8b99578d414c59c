// The History window.
#include "frontend/windows/thistory_window.h"

#include <QAction>
#include <algorithm>
#include <cstring>

#include "core/host/host_interface.h"
#include "core/run/run_control.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/session/exec_gui_request.h"
#include "core/target/target_run_state.h"
#include "core/trace/trace_view.h"
#include "frontend/app/core_bridge.h"
#include "frontend/dialogs/event_dialogs.h"
#include "frontend/dialogs/history_dialogs.h"
#include "frontend/dialogs/trace_mode_dialog.h"
#include "frontend/host/qt_text.h"

namespace {
// Each id is handled in MenuItems, CommandState and RunCommand alike. One that is left out of the
// two switches falls through to TSubWindow.
enum : int {
  CmHistoryView = 478,
  CmHistoryJump = 479,
  CmHistorySampling = 480,
  CmHistoryEvents = 492,
  CmHistoryOffset = 493,
  CmHistoryTraceMode = 494,
  CmHistoryAddressTrigger = 496,
  CmHistoryAccessTrigger = 497,
  CmHistoryRangeTrigger = 498,
};

// The labels of the view and sampling entries are only starting values: InitMenuPopup replaces
// them according to the current state. The keys named after the tab reach the same methods through
// the KeyF overrides, not through RunCommand.
const SubWindowMenuItem MenuItems[] = {
    {CmHistoryView, "ｱｾﾝﾌﾞﾗ(&A)\tF3", false},
    {CmHistoryJump, "ｼﾞｬﾝﾌﾟ(&J)..\tF6", false},
    {CmHistorySampling, "ﾋｽﾄﾘｽﾄｯﾌﾟ(&S)\tF7", false},
    {CmHistoryEvents, "ﾄﾘｶﾞｲﾍﾞﾝﾄ(&E)..\tF9", false},
    {0, nullptr, false},
    {CmHistoryAddressTrigger, "ｱﾄﾞﾚｽﾄﾘｶﾞ(&T)..", false},
    {CmHistoryAccessTrigger, "ｱｸｾｽﾄﾘｶﾞ(&C)..", false},
    {CmHistoryRangeTrigger, "範囲ｱｸｾｽﾄﾘｶﾞ(&P)..", false},
    {CmHistoryTraceMode, "ﾄﾚｰｽﾓｰﾄﾞ(&M)..", false},
    {0, nullptr, false},
    {CmHistoryOffset, "ﾄﾚｰｽｵﾌｾｯﾄ(&O)..", false},
};

// The formatter's lines: the view bit and no leading newline.
constexpr u16 kNoLeadingNewline = 0x80;
constexpr u32 kLineSize = 1024;
// The Break window's request that only refreshes it (with the new events).
constexpr u16 kBreakRefreshOnly = 0x2000;

// Line k of the NUL-separated lines of a request's buffer.
void CopyLine(const TraceTextRequest& request, u32 k, char* text, u32 size) {
  // The text is emptied first, so a request for a line past the end of the buffer yields an empty
  // row instead of old text.
  text[0] = 0;
  const char* p = request.text;
  const char* end = request.text + TraceRequestTextSize;
  // Each step skips one NUL. With "ab", NUL, "cd", NUL in the buffer, k = 1 leaves p at the "c".
  for (u32 i = 0; i < k; ++i) {
    const char* nul = static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
    if (!nul || nul + 1 >= end) return;
    p = nul + 1;
  }
  const size_t n = strnlen(p, static_cast<size_t>(end - p));
  // Longer lines are cut to leave room for the NUL. size must be at least 1, because size - 1 is
  // unsigned.
  const size_t m = std::min<size_t>(n, size - 1);
  std::memcpy(text, p, m);
  text[m] = 0;
}

void CopyText(const QString& from, char* text, u32 size) {
  const std::string bytes = ToCp932(from);
  const size_t m = std::min<size_t>(bytes.size(), size - 1);
  std::memcpy(text, bytes.data(), m);
  text[m] = 0;
}
}  // namespace

THistoryWindow::THistoryWindow(int kind, const QString& title) : TSubWindow(kind, title, 1) {
  SetMenuItems(MenuItems, static_cast<int>(std::size(MenuItems)));
  // Row 0 holds the column header, so the cursor starts on row 1, the first data row.
  CursorRow = SavedCursorRow = 1;
  // LineCount includes the header; a count of 1 therefore means there is no listing, which
  // ToggleView and JumpToFrame test for.
  LineCount = 1;
  request_.header.viewBits = 1;  // the instruction view first
  scratch_.resize(kLineSize);
}

// ---- the index of formatter calls -------------------------------------------------------------

void THistoryWindow::ResetIndex() {
  calls_.clear();
  nextFrame_ = nextInstruction_ = 0;
  nextContinuation_ = 0;
  knownLines_ = 0;
  // frames_ must be set before this runs: an empty trace counts as completely known, and
  // LearnNextCall then never asks the formatter.
  complete_ = frames_ == 0;
  formatted_ = false;
}

void THistoryWindow::Format(i32 frameIndex, i32 nextInstruction, u32 continuation) {
  const u16 view = request_.header.viewBits & 1;
  // Rows of the same call are painted one after another, so a call that gave three lines is
  // formatted once and its buffer serves all three rows.
  if (formatted_ && formattedFrame_ == frameIndex && formattedNext_ == nextInstruction &&
      formattedContinuation_ == continuation && formattedView_ == view)
    return;
  TraceRequestHeader& h = request_.header;
  h.viewBits = static_cast<u16>(view | kNoLeadingNewline);
  h.frameRequest = 1;
  h.frameIndex = frameIndex;
  h.nextInstruction = nextInstruction;
  h.continuation = continuation;
  GetTraceFrameText(&request_);
  // Only the view bit stays in the header between calls; ToggleView flips it and InstructionView
  // reads it.
  h.viewBits = view;
  // a pending message gives no text: format again next time
  formatted_ = PendingMessageId == 0;
  // The starting state is stored apart from the header, because the formatter overwrites the
  // header's fields with the state the next call starts from, which LearnNextCall reads.
  formattedFrame_ = frameIndex;
  formattedNext_ = nextInstruction;
  formattedContinuation_ = continuation;
  formattedView_ = view;
}

bool THistoryWindow::LearnNextCall() {
  if (complete_ || PendingMessageId) return false;
  // Having passed the last frame is not enough to finish: a nonzero continuation means that text
  // is still owed and one more call is needed.
  if (nextFrame_ >= static_cast<i32>(frames_) && nextContinuation_ == 0) {
    complete_ = true;
    return false;
  }
  Format(nextFrame_, nextInstruction_, nextContinuation_);
  // Nothing has been recorded yet, so the same call is tried again later and the listing is not
  // taken as finished.
  if (PendingMessageId) return false;
  const TraceRequestHeader& h = request_.header;
  const u32 lines = h.linesAdded > 0 ? static_cast<u32>(h.linesAdded) : 0;
  const u32 continuation = h.continuation & 0xFFFF;
  // the formatter must move on: a call that leaves the state as it was
  // (or goes back) ends the listing rather than repeating itself
  const bool moved = h.frameIndex > nextFrame_ || (h.frameIndex == nextFrame_ && continuation != nextContinuation_);
  // Calls without lines are not stored. This keeps firstLine strictly increasing, which the binary
  // search in CallOfLine relies on.
  if (lines > 0) calls_.push_back({knownLines_, nextFrame_, nextInstruction_, nextContinuation_, lines});
  knownLines_ += lines;
  if (!moved) {
    complete_ = true;
    return lines > 0;
  }
  nextFrame_ = h.frameIndex;
  nextInstruction_ = h.nextInstruction;
  nextContinuation_ = continuation;
  return true;
}

int64_t THistoryWindow::CallOfLine(uint64_t d) {
  while (knownLines_ <= d && LearnNextCall()) {
  }
  if (d >= knownLines_ || calls_.empty()) return -1;
  // The search finds the first call that begins after d, and the one before it covers d. With
  // calls beginning at 0, 3 and 4, d = 3 finds index 2 and gives 1.
  auto it = std::upper_bound(calls_.begin(), calls_.end(), d,
                             [](uint64_t line, const Call& c) { return line < c.firstLine; });
  return static_cast<int64_t>(it - calls_.begin()) - 1;
}

uint64_t THistoryWindow::FirstLineOfFrame(u32 n) {
  if (!InstructionView()) return static_cast<uint64_t>(n) + 1;
  auto atOrPast = [&] { return !calls_.empty() && calls_.back().frameIndex >= static_cast<i32>(n); };
  while (!atOrPast() && LearnNextCall()) {
  }
  // A frame can have several calls or none recorded; this takes the first call at frame n or
  // later. The order holds because LearnNextCall stops when the frame index goes back.
  auto it = std::lower_bound(calls_.begin(), calls_.end(), static_cast<i32>(n),
                             [](const Call& c, i32 frame) { return c.frameIndex < frame; });
  if (it == calls_.end()) return knownLines_;  // the end of the listing
  return it->firstLine + 1;
}

void THistoryWindow::UpdateLineCount() {
  if (!InstructionView()) {
    LineCount = static_cast<uint64_t>(frames_) + 1;
    return;
  }
  // With 10 frames, 9 known lines and the next call at frame 4, the count is 1 + 9 + 6 = 16. It is
  // an estimate that changes as further calls are learnt.
  uint64_t ahead = 0;
  if (!complete_) {
    if (nextFrame_ < static_cast<i32>(frames_)) ahead = static_cast<uint64_t>(static_cast<i32>(frames_) - nextFrame_);
    if (nextContinuation_) ++ahead;
  }
  LineCount = 1 + knownLines_ + ahead;
}

// ---- lines --------------------------------------------------------------------------------------

int THistoryWindow::GetLine(int row, uint64_t line, char* text, u32 size) {
  if (TSubWindow::GetLine(row, line, text, size)) return row == SearchRow ? LineHidden : LineNormal;
  if (!IsTargetOrTraceStopped()) {
    CopyText(ResText(730), text, size);
    return LineNormal;
  }
  if (row == 0 || line == 0) {
    // the column header: its own request, which the buffer no longer holds
    TraceRequestHeader& h = request_.header;
    const u16 view = h.viewBits & 1;
    h.viewBits = static_cast<u16>(view | kNoLeadingNewline);
    h.frameRequest = 0;
    GetTraceFrameText(&request_);
    h.viewBits = view;
    formatted_ = false;
    CopyLine(request_, 0, text, size);
    return LineNormal;
  }
  if (!InstructionView()) {
    const i32 frame = static_cast<i32>(line - 1);
    Format(frame, frame, 0);
    CopyLine(request_, 0, text, size);
  } else {
    const uint64_t d = line - 1;
    const int64_t c = CallOfLine(d);
    // Looking up the call may have learnt new lines while the row is being painted, so the count
    // is renewed and the thumb moves only if it changed.
    const uint64_t before = LineCount;
    UpdateLineCount();
    if (LineCount != before) UpdateScrollThumb();
    if (c < 0) {
      text[0] = 0;
    } else {
      const Call& call = calls_[static_cast<size_t>(c)];
      Format(call.frameIndex, call.nextInstruction, call.continuation);
      CopyLine(request_, static_cast<u32>(d - call.firstLine), text, size);
    }
  }
  StripSymbolMarkers(text);
  if (row != SearchRow && row == CursorRow) return LineCursor;
  return text[0] == 0 || text[0] == ' ' || text[0] == '-' ? LineNormal : 3;
}

void THistoryWindow::Refresh(int reset) {
  // Nonzero while the base class refreshes, so that a refresh entered from there does not read the
  // trace again merely because GuiRequest still asks for it.
  static int nesting = 0;
  if (!IsTargetOrTraceStopped()) {
    // sampling: the trace is read again once it stopped (the refresh
    // after the run finds the pending flag still set)
    LineCount = 1;
    TraceSamplingState = 1;
    HistoryRefreshPending = 1;
    samplingShown_ = true;
    ++nesting;
    TSubWindow::Refresh(1);
    nesting = 0;
    return;
  }
  samplingShown_ = false;
  if ((GuiRequest == RequestRefreshHistory && nesting == 0) || reset == 2 || HistoryRefreshPending) {
    // The count starts at 1 so that the listing is empty if the bracket ends before the count is
    // assigned.
    i32 count = 1;
    RunAbortBracket([&] { count = GetTraceFrameCount(&request_.header); });
    frames_ = count > 1 ? static_cast<u32>(count - 1) : 0;
    // The order matters: ResetIndex reads frames_, and UpdateLineCount reads what ResetIndex has
    // set.
    ResetIndex();
    UpdateLineCount();
    SavedCursorRow = 1;
    SavedTopLine = 0;
    HighlightedRow = 0;
    // Returning here leaves HistoryRefreshPending as it was, so a reread that was pending stays
    // pending for the next refresh.
    if (isMinimized()) return;
  }
  // a refresh while the target still runs (its trace stopped) reads the
  // trace again when the run has ended
  HistoryRefreshPending = (TargetRunState & 1) ? 1 : 0;
  ++nesting;
  TSubWindow::Refresh(1);
  nesting = 0;
}

// ---- commands -----------------------------------------------------------------------------------

void THistoryWindow::ToggleView() {
  if (!IsTargetOrTraceStopped() || LineCount <= 1) {
    HostBeep();
    return;
  }
  request_.header.viewBits ^= 1;
  // The value 2 forces the trace to be read again, which also puts the cursor and the top line
  // back to the start.
  Refresh(2);
}

void THistoryWindow::ShowFrame(u32 n) {
  if (frames_ == 0) return;
  n = std::min(n, frames_ - 1);
  const uint64_t rows = static_cast<uint64_t>(std::max(Rows(), 2));
  const uint64_t line = FirstLineOfFrame(n);
  if (InstructionView()) {
    CallOfLine(line + rows);  // the page below it is known
    UpdateLineCount();
  }
  // Row r shows line top + r, so this puts the frame directly below the header.
  uint64_t top = line - 1;
  if (LineCount < rows + top) top = LineCount > rows ? LineCount - rows : 0;
  SavedTopLine = top;
  SavedCursorRow = static_cast<u16>(line - top);
  // The base class's refresh is called directly, since this class's own could reread the trace and
  // reset the position just set.
  TSubWindow::Refresh(1);
}

void THistoryWindow::JumpToFrame() {
  if (!IsTargetOrTraceStopped() || LineCount <= 1) {
    HostBeep();
    return;
  }
  u32 number = 0;
  if (!RunFrameJumpDialog(this, &number)) return;
  // the conversion counts from the frame the formatter read last: read
  // the first one on its own (data view) so that it counts from there
  TraceTextRequest probe{};
  probe.header.viewBits = kNoLeadingNewline;
  probe.header.frameRequest = 1;
  GetTraceFrameText(&probe);
  formatted_ = false;
  i32 index = 0;
  RunAbortBracket([&] { index = ConvertTraceFrameNumber(static_cast<i32>(number)); });
  const i32 first = request_.header.firstIndex;
  // a number outside the trace shows the nearest frame, and says so
  if (index < first || static_cast<u32>(index - first) >= frames_) SetCoreStatus(kMsgFrameOutside, StatusMessage);
  // Positions count from the first stored index: with first = 5, index 12 is frame 7 and index 3
  // becomes frame 0. ShowFrame limits numbers that are too high.
  ShowFrame(index > first ? static_cast<u32>(index - first) : 0);
}

void THistoryWindow::ToggleSampling() {
  if (!(TargetRunState & 1)) return;
  ExecGuiRequest("", ServiceTraceOnOff);
  // the listing follows at once: the stopped trace from its start, or
  // the sampling notice again
  Refresh(2);
}

void THistoryWindow::FollowSampling() {
  // samplingShown_ keeps the heartbeat from refreshing again once the notice is on the screen.
  if (!(TargetRunState & 1) || samplingShown_ || IsTargetOrTraceStopped()) return;
  Refresh(1);
}

void THistoryWindow::ShowTriggerEvents() {
  if (!IsTargetOrTraceStopped()) return;
  RunTriggerEventsDialog(this);
}

void THistoryWindow::InitMenuPopup() {
  // setText replaces the whole label, so the key after the tab has to be added again.
  if (QAction* view = MenuAction(CmHistoryView)) view->setText(ResText(InstructionView() ? 1017 : 1016) + "\tF3");
  if (QAction* sampling = MenuAction(CmHistorySampling))
    sampling->setText(ResText(IsTargetOrTraceStopped() ? 1022 : 1021) + "\tF7");
}

int THistoryWindow::CommandState(int id) {
  const bool running = TargetRunState & 1;
  switch (id) {
    case CmHistoryView:
    case CmHistoryJump: return IsTargetOrTraceStopped() && LineCount > 1 ? 1 : 0;
    case CmHistorySampling: return running ? 1 : 0;
    case CmHistoryEvents: return IsTargetOrTraceStopped() ? 1 : 0;
    case CmHistoryOffset: return 1;
    // These settings need a stopped target; RunCommand checks it again before opening a dialog.
    case CmHistoryAddressTrigger:
    case CmHistoryAccessTrigger:
    case CmHistoryRangeTrigger:
    case CmHistoryTraceMode: return running ? 0 : 1;
    default: return TSubWindow::CommandState(id);
  }
}

void THistoryWindow::RunCommand(int id) {
  using Dialog = bool (*)(QWidget*);
  Dialog trigger = nullptr;
  switch (id) {
    case CmHistoryView: ToggleView(); return;
    case CmHistoryJump: JumpToFrame(); return;
    case CmHistorySampling: ToggleSampling(); return;
    case CmHistoryEvents: ShowTriggerEvents(); return;
    case CmHistoryOffset:
      if (RunTraceOffsetDialog(this)) {
        // Refresh(1) alone rereads the trace only when a refresh is pending. Posing as the core's
        // refresh request forces the reread with the new offset, and the caller's request is then
        // put back.
        const u16 saved = GuiRequest;
        GuiRequest = RequestRefreshHistory;
        Refresh(1);
        GuiRequest = saved;
      }
      return;
    case CmHistoryTraceMode:
      if (CheckTargetStopped()) RunTraceModeDialog(this);
      return;
    case CmHistoryAddressTrigger: trigger = RunAddressTriggerDialog; break;
    case CmHistoryAccessTrigger: trigger = RunAccessTriggerDialog; break;
    case CmHistoryRangeTrigger: trigger = RunRangeTriggerDialog; break;
    default: TSubWindow::RunCommand(id); return;
  }
  if (!CheckTargetStopped()) return;
  trigger(this);
  // the Break window lists the new events
  *reinterpret_cast<u16*>(CoreRequestBlock.params.bytes) = kBreakRefreshOnly;
  PostInternalCommand(0x8300);
}
