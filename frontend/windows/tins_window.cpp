// The Inspect windows.
#include "frontend/windows/tins_window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/runtime/parse.h"
#include "core/runtime/abort_point.h"
#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/string_helpers.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"
#include "core/stack/frame_walker.h"
#include "core/watch/inspect_expression.h"
#include "core/watch/scoped_text.h"
#include "debuginfo/store/scope_records.h"
#include "core/watch/value_edit.h"
#include "core/watch/value_lines.h"
#include "debuginfo/values/value_access.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/inspect_dialogs.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/letter_keys.h"
#include "frontend/windows/window_table.h"

// Shows the value of one expression as a header line and, below it, a line for each member or
// element in range. The constructor takes the expression from CoreRequestBlock and copies the
// scope, line and frame globals; later formatting and evaluation run under InspectRadixScope,
// which puts those copies back for the length of a call. BuildChildTexts turns the cursor line
// into an expression of its own, and the inspect, watch, view and change commands all start from
// it. The radix and the last range set are shared by the windows. InspectWindowChain holds them in
// opening order: activating or closing one deletes those behind it.
i16 InspectRadix = 16;
std::string LastInspectExpression;
u32 LastInspectLineCount = 0;

namespace {
enum : int {
  CmView = 441,
  CmRange = 442,
  CmChange = 443,
  CmRadix = 444,
};
constexpr int kMaxColumns = 80;
constexpr int kMaxRows = 20;
// SetRange caps the old and the new line count at this before it compares them, so going from 200
// to 50 lines leaves the height alone.
constexpr int kRangeRows = 10;
constexpr int kLineSize = 1024;

const SubWindowMenuItem InspectMenu[] = {
    {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , I , Ctrl+I", false},
    {CmWatch, "ｳｫｯﾁ(&W)\tF7 , W , Ctrl+W", false},
    {CmView, "ﾋﾞｭｰ(&V)\tF8 , V , Ctrl+V", false},
    {0, nullptr, false},
    {CmRange, "範囲(&R)..\tF9 , R", false},
    {CmChange, "変更(&C)..\tF10 , C", false},
    {CmRadix, "基数変更(&D)\tF5", false},
};

// The window's characters and the commands they give.
struct CharCommand {
  // Matched after EvChar has folded small letters to capitals, so a letter is listed here as its
  // capital only.
  int character;
  int command;
};
// These two are carried out by EvChar itself; the other commands go through RunCommand.
constexpr int kZoom = -1, kOpener = -2;
constexpr CharCommand CharCommands[] = {
    {'I', CmInspect}, {9, CmInspect},  {13, CmInspect}, {'W', CmWatch}, {23, CmWatch}, {'V', CmView},
    {22, CmView},     {'R', CmRange},  {'C', CmChange}, {'Z', kZoom},   {26, kZoom},   {27, kOpener},
};

// The expression handed to a child window (the request block points at it).
char ChildExpression[kLineSize];

// The core's radix while an Inspect line is formatted.
class InspectRadixScope {
 public:
  // The radix is one for the whole chain, while scope, line and frame are the calling window's own
  // copies.
  InspectRadixScope(u32 scope, u32 line, u32 frame)
      : radix_(DisplayRadix), scope_(WatchScope), line_(LookupLineAddress), frame_(ScopeFrameBase) {
    DisplayRadix = InspectRadix;
    WatchScope = scope;
    LookupLineAddress = line;
    ScopeFrameBase = frame;
  }
  // Restoring in the destructor covers early returns too; the callers keep the object in a narrow
  // block where the code after it needs the core's own values.
  ~InspectRadixScope() {
    DisplayRadix = radix_;
    WatchScope = scope_;
    LookupLineAddress = line_;
    ScopeFrameBase = frame_;
  }

 private:
  i16 radix_;
  u32 scope_;
  u32 line_;
  u32 frame_;
};

// Where a value lives, for the title: "(name)" for a register, "(@address)"
// for memory, nothing for a value without a place (computed from others,
// given by the debug information, or without a value here).
QString LocationText(const ValueRecord& value) {
  if (LocationOf(value) == LocNone || IsNoValue(value)) return {};
  int isRegister = 0;
  u32 registerValue = 0;
  const u32 address = ValueAddress(&value, &registerValue, &isRegister);
  if (isRegister) return QString("(%1)").arg(QString::fromLatin1(RegisterName(value.location)));
  // Eight digits with leading zeros: address 0x1200 gives "(@00001200)".
  return QString::asprintf("(@%08x)", address);
}
}  // namespace

u32 InspectLineCount(u16 kind, u32 itemCount, u32 elementSize, u32 totalSize) {
  switch (kind) {
    case InspectScalar: return 1;
    case InspectPointer:
    case InspectStruct: return itemCount + 1;
    // 40 bytes of 4-byte elements give 10 + 1 = 11 lines; the division drops an incomplete last
    // element.
    case InspectArray: return elementSize ? totalSize / elementSize + 1 : 1;
    default: return 1;
  }
}

// Null for a window of another class, which the callers have to test for.
TInsWindow* AsInspectWindow(KMDIChild* window) { return qobject_cast<TInsWindow*>(window); }

void RepaintInspectWindows() {
  for (KMDIChild* w : InspectWindowChain)
    if (TInsWindow* inspect = AsInspectWindow(w))
      inspect->RepaintValues();
    else
      w->RepaintWindow();
}

TInsWindow::TInsWindow(int kind, const QString& title) : TSubWindow(kind, title, 1) {
  setObjectName("InsWindow");
  SetMenuItems(InspectMenu, static_cast<int>(std::size(InspectMenu)));
  // Read while the new window is still being built, before it can become the current one. The
  // QPointer turns null if the opener is deleted first.
  opener_ = CurrentWindow();
  // Later windows of the chain keep the radix the user may have toggled. A core radix other than
  // 10 becomes 16 here.
  if (InspectWindowChain.empty()) InspectRadix = DisplayRadix == 10 ? 10 : 16;
  const InspectRequest& request = CoreRequestBlock.params.inspect;
  expression_ = request.expression ? request.expression : "";
  // Copied because the globals change later: InspectLine, for one, sets the line and the frame
  // only while it opens a child.
  scope_ = WatchScope;
  line_ = LookupLineAddress;
  frame_ = ScopeFrameBase;
  ValueRecord value{};
  ExpandInfo info{};
  bool evaluated = false;
  QString location;
  // The value and info records start zeroed, so an expression that does not evaluate leaves no
  // sizes, no count and no location in the title.
  GuardFrontEndCall([&] {
    evaluated = EvaluateInScope(expression_.c_str(), scope_, &value);
    if (evaluated) DescribeExpandable(&value, &info);
    if (evaluated) location = LocationText(value);
  });
  // the title names where this value lives
  setWindowTitle(title + location);
  // Three cases: no evaluation gives InspectNothing, a value that cannot be expanded is a scalar,
  // and the rest take the kind found by DescribeExpandable.
  valueKind_ = !evaluated ? u16{InspectNothing} : IsExpandable(info) ? info.kind : u16{InspectScalar};
  elementSize_ = info.elementSize;
  totalSize_ = info.totalSize;
  itemCount_ = info.count;
  // Only the length of the last range is taken over, not its start. A remembered count of 0 means
  // that no range has been set yet.
  if ((valueKind_ == InspectPointer || valueKind_ == InspectArray) && expression_ == LastInspectExpression &&
      LastInspectLineCount)
    LineCount = LastInspectLineCount;
  else
    LineCount = InspectLineCount(valueKind_, itemCount_, elementSize_, totalSize_);
  SavedCursorRow = CursorRow = 1;
  // Despite their names, the request's column and row hold pixels here.
  Place(QPoint(static_cast<int>(request.column), static_cast<int>(request.row)),
        static_cast<int>(std::min<uint64_t>(LineCount, kMaxRows)));
}

TInsWindow::~TInsWindow() = default;

void TInsWindow::Place(QPoint at, int rows) {
  const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int clientWidth = MdiClient ? MdiClient->viewport()->width() : 640;
  const int clientHeight = MdiClient ? MdiClient->viewport()->height() : 480;
  // Two thirds of the client width in cells, plus one: 640 pixels with 8-pixel cells are 80 cells,
  // so 53 + 1 = 54 columns.
  const int columns = std::min(kMaxColumns, clientWidth / std::max(1, CellWidth()) * 2 / 3 + 1);
  const int width = 2 * frame + columns * CellWidth();
  const int height = 2 * frame + std::max(1, rows) * CellHeight() + caption;
  int x = std::max(0, at.x()), y = std::max(0, at.y());
  // A window that would cross the right or lower edge is pushed back. One larger than the client
  // area starts at 0 and runs over the far edge, so its caption stays in reach.
  if (x + width > clientWidth) x = std::max(0, clientWidth - width);
  if (y + height > clientHeight) y = std::max(0, clientHeight - height);
  setGeometry(x, y, width, height);
}

void TInsWindow::SidewaysBarShown(int height) {
  if (isMaximized() || isMinimized()) return;
  QRect g = geometry();
  g.setHeight(g.height() + height);
  const int clientHeight = MdiClient ? MdiClient->viewport()->height() : g.bottom() + 1;
  // QRect::bottom() is the last row inside the rectangle, hence the - 1. The top is corrected
  // afterwards and so wins when the window is taller than the client area.
  if (g.bottom() >= clientHeight) g.moveBottom(clientHeight - 1);
  if (g.top() < 0) g.moveTop(0);
  setGeometry(g);
}

// ---- lines -------------------------------------------------------------------------------------

int TInsWindow::GetLine(int row, uint64_t line, char* text, u32 size) {
  if (row == 0 || line == 0) {
    if (TSubWindow::GetLine(row, uint64_t{0}, text, size) != 0) return LineNormal;
    // The header is evaluated once and kept until RepaintWindow or RepaintValues clears it, so a
    // plain paint does not evaluate it again.
    if (header_.empty()) {
      char full[kLineSize];
      InspectRadixScope scope(scope_, line_, frame_);
      GuardFrontEndCall([&] { FormatValueLine(0, expression_.c_str(), full, sizeof full); });
      header_ = full;
    }
    std::snprintf(text, size, "%s", header_.c_str());
    return LineNormal;
  }
  if (TSubWindow::GetLine(row, line, text, size) != 0) return LineNormal;
  char full[kLineSize];
  // Leaves an empty line if the call below writes nothing.
  full[0] = 0;
  {
    // The inner block puts the core's globals back before the base class is asked again below.
    InspectRadixScope scope(scope_, line_, frame_);
    GuardFrontEndCall([&] {
      if (valueKind_ == InspectStruct)
        FormatMemberLine(expression_.c_str(), full, sizeof full, static_cast<u32>(line - 1));
      else
        FormatElementLine(valueKind_ == InspectPointer ? 2 : 0, expression_.c_str(), full, sizeof full,
                          static_cast<i32>(RangeStart + static_cast<int64_t>(line) - 1));
    });
  }
  // A message raised by the formatting takes precedence: the base class fills the line and the
  // formatted text is dropped.
  if (PendingMessageId) {
    TSubWindow::GetLine(row, line, text, size);
    return LineNormal;
  }
  // A leading line feed is not shown.
  std::snprintf(text, size, "%s", full[0] == '\n' ? full + 1 : full);
  return row == CursorRow && row != SearchRow ? LineCursor : LineNormal;
}

void TInsWindow::RepaintWindow() {
  header_.clear();
  TSubWindow::RepaintWindow();
}

void TInsWindow::RepaintValues() {
  header_.clear();
  Find().continueLine = 0;
  RepaintChangedRows();
}

bool TInsWindow::BuildChildTexts(std::string* expression, std::string* lineText) {
  const u32 line = static_cast<u32>(CursorLine());
  // On the header the cursor stands for the window's whole value, so its own expression is handed
  // out unchanged.
  if (CursorRow == 0 || line == 0) {
    *expression = expression_;
    char text[kLineSize];
    GetLine(0, uint64_t{0}, text, sizeof text);
    *lineText = text;
    return true;
  }
  char text[kLineSize], child[kLineSize];
  text[0] = child[0] = 0;
  bool built = false;
  InspectRadixScope scope(scope_, line_, frame_);
  GuardFrontEndCall([&] {
    if (valueKind_ == InspectStruct) {
      // The line has to be formatted first, because the expression builder takes its text as
      // input. The element branch keeps the same order.
      FormatMemberLine(expression_.c_str(), text, sizeof text, line - 1);
      built = BuildMemberExpression(text, expression_.c_str(), child, sizeof child);
    } else {
      FormatElementLine(valueKind_ == InspectPointer ? 2 : 0, expression_.c_str(), text, sizeof text,
                        RangeStart + static_cast<i32>(line) - 1);
      built = BuildElementExpression(valueKind_ == InspectPointer ? 2 : 0, text, expression_.c_str(), child,
                                     sizeof child);
    }
  });
  *expression = child;
  *lineText = text;
  // Both strings are assigned even when this is false; the expression may then be empty.
  return built;
}

// ---- commands ------------------------------------------------------------------------------------

void TInsWindow::InspectLine() {
  if (CursorRow == 0) {
    SetCoreStatus(2, StatusString);  // "ｲﾝｽﾍﾟｸﾄできません"
    return;
  }
  // Done before the point is mapped below, so that the child is placed by the restored geometry
  // and not the maximised one.
  if (isMaximized()) showNormal();
  std::string expression, lineText;
  if (!BuildChildTexts(&expression, &lineText) || expression.empty()) {
    SetCoreStatus(2, StatusString);
    return;
  }
  // The request carries bare pointers, so the texts go into static buffers that outlast the local
  // strings.
  StrCopyBounded(ChildExpression, sizeof ChildExpression, expression.c_str());
  StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, lineText.c_str());
  // One cell in and just below the cursor row: row 3 with 16-pixel cells gives y = 64.
  const QPoint cell(CellWidth(), (CursorRow + 1) * CellHeight());
  const QPoint at = MdiClient ? View()->mapTo(MdiClient->viewport(), cell) : cell;
  InspectRequest& request = CoreRequestBlock.params.inspect;
  // A negative coordinate survives the trip through u32: the constructor casts it back to int and
  // Place raises it to 0.
  request.column = static_cast<u32>(at.x());
  request.row = static_cast<u32>(at.y());
  request.typeAndName = SharedTextBuffer;
  request.expression = ChildExpression;
  WatchScope = scope_;
  const u32 line = LookupLineAddress, frame = ScopeFrameBase;
  LookupLineAddress = line_;  // the child reads its names on the same line, in the same frame
  ScopeFrameBase = frame_;
  if (MainFrame) MainFrame->OpenInspectWindow();
  LookupLineAddress = line;
  ScopeFrameBase = frame;
}

void TInsWindow::WatchLine() {
  std::string expression, lineText;
  BuildChildTexts(&expression, &lineText);
  // The buffer is both input and output of ScopedWatchText, which rewrites the expression in
  // place, so it is filled first.
  StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, expression.c_str());
  // A caller's variable (a frame chosen in the Back Trace window) is
  // watched in that frame: the watch's text names its address.
  bool named = false;
  GuardFrontEndCall([&] { named = ScopedWatchText(SharedTextBuffer, SharedTextBufferSize, scope_, frame_); });
  if (!named) {
    SetCoreStatus(4, StatusString);  // "ｳｫｯﾁ登録できません"
    return;
  }
  PostInternalCommand(0x8101);
}

void TInsWindow::ViewLine() {
  std::string expression, lineText;
  BuildChildTexts(&expression, &lineText);
  // The first character of the line is left out; the test for an empty text keeps the + 1 from
  // stepping past the terminator.
  StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, lineText.empty() ? "" : lineText.c_str() + 1);
  PostInternalCommand(0x8102);
}

void TInsWindow::RangeDialog() {
  // F9 calls this directly, without passing CommandState, so the kind is tested here as well.
  if (valueKind_ != InspectPointer && valueKind_ != InspectArray) {
    HostBeep();
    return;
  }
  // LineCount includes the header, hence the - 2: start 0 with 11 lines is shown as "0,9".
  const QString shown = QString("%1,%2").arg(RangeStart).arg(RangeStart + static_cast<int64_t>(LineCount) - 2);
  PushComboHistory(&IndexRangeHistory, shown);
  RunInsRngDialog(this, [this](const QString& text) { return SetRange(text); });
}

bool TInsWindow::SetRange(const QString& text) {
  i32 pair[2] = {0, 0};
  int parsed = 0;
  {
    InspectRadixScope scope(scope_, line_, frame_);
    const std::string bytes = ToCp932(text);
    GuardFrontEndCall([&] { parsed = ParseIndexRange(bytes.c_str(), pair); });
  }
  // Nothing has been changed up to here, so a refused text leaves the old range in place.
  if (!parsed) return false;
  const int rows = std::max(2, Rows());
  // Taken before LineCount changes, for the resize further down.
  const int oldRows = static_cast<int>(std::min<uint64_t>(LineCount, kRangeRows));
  if (pair[1] != pair[0]) {
    // first,last: last - first + 1 elements after the header
    RangeStart = pair[0];
    LineCount = static_cast<uint64_t>(static_cast<int64_t>(pair[1]) - pair[0] + 1);
    SavedTopLine = 0;
  } else {
    // A single index widens the range until it is included, with a windowful of rows from it, and
    // scrolls to it. With elements 0 to 9 (11 lines), 5 rows and index 20: last is max(9, 23) =
    // 23, LineCount is 25 and the top line is 20. Index -3 moves the start to -3 instead. The sums
    // are 64-bit, so indices near the i32 limits do not overflow.
    const i32 first = pair[0];
    const int64_t oldStart = RangeStart;
    const int64_t start = std::min<int64_t>(oldStart, first);
    const int64_t last =
        std::max<int64_t>(static_cast<int64_t>(LineCount) + oldStart - 2, static_cast<int64_t>(rows) + first - 2);
    RangeStart = start;
    LineCount = static_cast<uint64_t>(last - start + 2);
    SavedTopLine = static_cast<uint64_t>(first - start);
  }
  LastInspectExpression = expression_;
  LastInspectLineCount = static_cast<u32>(LineCount);
  SavedCursorRow = 1;
  // the new place now: a resize below takes the saved copies from it
  TopLine = SavedTopLine;
  CursorRow = SavedCursorRow;
  const int newRows = static_cast<int>(std::min<uint64_t>(LineCount, kRangeRows));
  if (newRows != oldRows && !isMaximized()) {
    QRect g = geometry();
    // setBottom changes the height and keeps the top; moveBottom below shifts the whole window
    // without resizing it.
    g.setBottom(g.bottom() + (newRows - oldRows) * CellHeight());
    const int clientHeight = MdiClient ? MdiClient->viewport()->height() : g.bottom() + 1;
    if (g.bottom() >= clientHeight) g.moveBottom(clientHeight - 1);
    if (g.top() < 0) g.moveTop(0);
    setGeometry(g);
  }
  Refresh(0);
  return true;
}

int TInsWindow::ChangeRefusal() {
  std::string expression, lineText;
  // Starts as a refusal, so a check that does not finish never counts as "can be changed", which
  // is 0.
  int refusal = kMsgBadData;
  BuildChildTexts(&expression, &lineText);
  InspectRadixScope scope(scope_, line_, frame_);
  GuardFrontEndCall([&] { refusal = ValueChangeRefusal(expression.c_str()); });
  return refusal;
}

void TInsWindow::ChangeDialog() {
  // a value that cannot be changed: the status bar says why (with its beep)
  if (const int refusal = ChangeRefusal()) {
    SetCoreStatus(static_cast<u32>(refusal), StatusMessage);
    return;
  }
  PushComboHistory(&ChangeDataHistory, QString());
  RunInsChgDialog(this, [this](const QString& text) { return ChangeValue(text); });
}

bool TInsWindow::ChangeValue(const QString& text) {
  std::string expression, lineText;
  BuildChildTexts(&expression, &lineText);
  // The brackets keep the expression one operand: "*p" and "5" become "(*p)=5".
  const std::string assignment = "(" + expression + ")=" + ToCp932(text);
  int done = 0;
  {
    InspectRadixScope scope(scope_, line_, frame_);
    GuardFrontEndCall([&] { done = EvaluateAssignment(assignment.c_str()); });
  }
  if (!done) return false;
  // The write can alter what other windows show, so the chain and the open windows of these kinds
  // are brought up to date. Minimised ones are skipped.
  RepaintInspectWindows();
  for (int kind : {KindWatch, KindMemory, KindRegister, KindStack, KindLocal})
    if (KMDIChild* w = WindowOfKind(kind); w && !w->isMinimized()) w->Refresh(1);
  return true;
}

void TInsWindow::ToggleRadix() {
  // One setting for the whole chain, so all its windows are repainted.
  InspectRadix = InspectRadix == 10 ? 16 : 10;
  RepaintInspectWindows();
}

void TInsWindow::ReturnToOpener() {
  if (isMaximized()) showNormal();
  // A local copy, because activating the opener can close and delete this window; no member may be
  // touched after that.
  KMDIChild* opener = opener_;
  if (!opener || !MdiClient) return;
  if (opener->isMinimized()) opener->showNormal();
  MdiClient->setActiveSubWindow(opener);
  opener->raise();
}

void TInsWindow::ActivateLine(u16 flags, QPoint point) {
  // The base class goes first, and CursorRow is tested only after it has run. Flags of 0xFFFF
  // never open a window.
  TSubWindow::ActivateLine(flags, point);
  if (flags != 0xFFFF && CursorRow > 0) InspectLine();
}

void TInsWindow::EvChar(u16 c) {
  const int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  for (const CharCommand& k : CharCommands) {
    if (k.character != upper) continue;
    if (k.command == kZoom)
      ToggleMaximize();
    else if (k.command == kOpener)
      ReturnToOpener();
    else
      RunCommand(k.command);
    // Returning at once also matters after ReturnToOpener, when this window may no longer exist.
    return;
  }
  TSubWindow::EvChar(c);
}

void TInsWindow::ViewKeyPress(QKeyEvent* event) {
  const QPointer<TInsWindow> alive(this);
  TSubWindow::ViewKeyPress(event);
  if (!alive) return;  // the key went to another window, which closed this one
  if (const u16 c = LetterKeyOf(event)) EvChar(c);
}

int TInsWindow::CommandState(int id) {
  switch (id) {
    case CmInspect: return CursorRow > 0 ? 1 : 0;
    case CmWatch:
    case CmView:
    case CmRadix: return 1;
    case CmRange: return valueKind_ == InspectPointer || valueKind_ == InspectArray ? 1 : 0;
    // Evaluates the cursor line's expression at each query, since the answer changes with the
    // line.
    case CmChange: return ChangeRefusal() ? 0 : 1;
    default: return TSubWindow::CommandState(id);
  }
}

void TInsWindow::InitMenuPopup() {
  // a greyed 変更 tells why in its tool tip as the pointer rests on it (a
  // menu shows no status hint for a greyed item)
  QAction* change = MenuAction(CmChange);
  if (!change) return;
  // An enabled item has no reason to show, which saves evaluating the expression again.
  const int refusal = change->isEnabled() ? 0 : ChangeRefusal();
  // The text of a message is the resource one above its number.
  change->setToolTip(refusal ? ResText(refusal + 1).trimmed() : CommandToolTip(CmChange));
  ChildMenu()->setToolTipsVisible(refusal != 0);
}

void TInsWindow::RunCommand(int id) {
  switch (id) {
    case CmInspect: InspectLine(); return;
    case CmWatch: WatchLine(); return;
    case CmView: ViewLine(); return;
    case CmRange: RangeDialog(); return;
    case CmChange: ChangeDialog(); return;
    case CmRadix: ToggleRadix(); return;
    default: TSubWindow::RunCommand(id);
  }
}

// ---- the chain ------------------------------------------------------------------------------------

void TInsWindow::CloseLaterWindows() {
  auto self = std::find(InspectWindowChain.begin(), InspectWindowChain.end(), this);
  // Without this test, self + 1 below would step past the end.
  if (self == InspectWindowChain.end()) return;
  std::vector<KMDIChild*> later(self + 1, InspectWindowChain.end());
  // The chain is cut before anything is deleted, so code that runs during the deletes never meets
  // a dying window in it. The newest window goes first.
  InspectWindowChain.erase(self + 1, InspectWindowChain.end());
  for (auto it = later.rbegin(); it != later.rend(); ++it) delete *it;
}

void TInsWindow::Activated() {
  CloseLaterWindows();
  TSubWindow::Activated();
}

void TInsWindow::closeEvent(QCloseEvent* event) {
  CloseLaterWindows();
  std::erase(InspectWindowChain, this);
  event->accept();
  // Deferred, because Qt is still delivering an event to this object.
  deleteLater();
}

void TInsWindow::changeEvent(QEvent* event) {
  // minimising returns to the opener instead, once the minimising is over:
  // an opener that is not an Inspect window closes this one
  if (event->type() == QEvent::WindowStateChange && isMinimized()) {
    showNormal();
    // With this window as context the call is dropped if the window is deleted first.
    QTimer::singleShot(0, this, [this] { ReturnToOpener(); });
    return;
  }
  TSubWindow::changeEvent(event);
}
