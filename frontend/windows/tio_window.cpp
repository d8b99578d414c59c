// The I/O window.
#include "frontend/windows/tio_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "frontend/host/qt_text.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/tio_help.h"
#include "frontend/windows/tio_info.h"
#include "frontend/windows/window_table.h"
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_guard.h"
#include "iowindow/db/io_reader.h"
#include "iowindow/db/io_tree.h"
#include "iowindow/db/io_tree_line.h"

// Joins the definition's tree, shown as list lines, to the detail pane beside it, with a splitter
// between them. Drawing drives the selection: when GetLine formats the cursor row it calls
// SelectLine, which loads that node into IoCurrentEntry and redraws the pane. Moves from the pane
// come back through MoveListTo, which places the cursor and refreshes. The file-level state here
// outlives a window, so a new one opens at the same node and splitter position.
u16 IoWindowState = 1;
u16 IoSplitterPos = 100;

namespace {
enum : int { CmIoNames = 499, CmIoTitles = 500, CmIoHelp = 501, CmIoReload = 502 };

const SubWindowMenuItem MenuItems[] = {
    {CmIoNames, "略称(&N)", true},
    {CmIoTitles, "名称(&T)", true},
    {0, "", false},
    {CmIoHelp, "説明文の表示(&H)", false},
    {0, "", false},
    {CmIoReload, "定義ﾌｧｲﾙの読込み(&L)", false},
};

// The low 14 bits of IoWindowState hold the selected node's id; bit 15 is set while titles are
// shown instead of names.
constexpr u32 NodeIdMask = 0x3FFF;
// A marker for IoShownGroup that lies above the node id range. MoveListTo sets it so that the next
// SelectLine keeps the member it chose.
constexpr u16 KeepShownGroup = 0x8000;
constexpr int EdgeCharacters = 5;

KMDIChild* MakeIoWindow(int kind, const QString& title) { return new TIOWindow(kind, title); }
}  // namespace

void RegisterIoWindow() { RegisterWindowFactory(KindIo, MakeIoWindow); }

TIOWindow::TIOWindow(int kind, const QString& title) : TSubWindow(kind, title), splitterPos_(IoSplitterPos) {
  SetMenuItems(MenuItems, static_cast<int>(std::size(MenuItems)));
  pane_ = new TIOInfo(this, View());
  help_ = new TIOHelp(this);
  splitter_ = new TIOSeparater(this, View());
  splitter_->setCursor(Qt::SizeHorCursor);
  const WindowLayoutRecord& r = Layout();
  pane_->SetPaneColours(LayoutColour(r.text), LayoutColour(r.background));
  pane_->SetPaneFont(WindowFont());
  // the list's scroll bar sits at the list's right edge, left of the splitter
  if (QScrollBar* bar = ScrollBar()) {
    // The bar leaves its layout and becomes a child of the view, because LayoutPanes places it by
    // hand and a layout would move it back.
    if (QLayout* layout = bar->parentWidget() ? bar->parentWidget()->layout() : nullptr) layout->removeWidget(bar);
    bar->setParent(View());
  }
  IoWindowClosing = 0;
  IoDetailMode = IoDetailNone;
  // Zero matches no selected node, so the first entry selected is loaded in full.
  IoLastSelectedNode = 0;
  LoadAndReveal();
  TopLine = SavedTopLine;
  CursorRow = SavedCursorRow = 0;
  LayoutPanes();
}

TIOWindow::~TIOWindow() { IoCloseDefinition(); }

void TIOWindow::LoadAndReveal() {
  const u32 loaded = IoGuardedCall<u32>([] { return IoLoadDefinitionFile(); }, 0u);
  u32 line = 0;
  // The node remembered in IoWindowState is looked up again in the fresh tree. If loading or the
  // lookup fails, the fallback of 0 leaves an empty list.
  LineCount = loaded ? IoGuardedCall<u32>([&] { return IoRevealNode(IoWindowState & NodeIdMask, &line); }, 0u) : 0;
  SavedTopLine = line ? line - 1 : 0;
  SavedCursorRow = 0;
  IoDetailMode = IoDetailNone;
}

int TIOWindow::GetLine(int row, uint64_t line, char* text, u32 size) {
  if (TSubWindow::GetLine(row, line, text, size)) return LineNormal;
  if (LineCount == 0) {
    text[0] = 0;
    IoDetailMode = IoDetailNone;
    return LineNormal;
  }
  const u16 id = IoGuardedCall<u16>([&] { return IoNodeAtLine(static_cast<u32>(line + 1)); }, 0);
  if (!id) {
    text[0] = 0;
    return LineNormal;
  }
  IoFormatTreeLine(id, text, size, 0, TitlesShown());
  if (row != CursorRow) return LineNormal;
  // Formatting the cursor row is also what selects it, so the pane follows each cursor move
  // without a separate notice.
  SelectLine(line);
  return LineCursor;
}

// The cursor line becomes the pane's entry; the same register again keeps
// the pane's copy (and an edited value in it).
void TIOWindow::SelectLine(uint64_t line) {
  const u16 id = IoGuardedCall<u16>([&] { return IoNodeAtLine(static_cast<u32>(line + 1)); }, 0);
  const IoNode* node = IoNodeRecord(id);
  if (!node) return;
  if (node->flags & IoNodeGroup) {
    // Entering a different group marks its first member. The same group keeps its mark, and so
    // does a move made by MoveListTo.
    if (IoShownGroup != id && IoShownGroup != KeepShownGroup) IoGroupMember = 1;
    IoShownGroup = id;
    IoDetailMode = IoDetailGroup;
    // A group is copied as well, since ShowEntryHelp takes its caption and help position from
    // IoCurrentEntry.
    IoCurrentEntry = *node;
    pane_->ResetContent();
  } else {
    IoGroupMember = 1;
    const int parsed = IoGuardedCall<int>([&] { return IoParseEntryDetails(static_cast<u32>(line + 1)); }, -1);
    // Anything but 0, including the guard's fallback of -1, leaves the pane without an entry.
    if (parsed != 0) {
      IoDetailMode = IoDetailNone;
    } else {
      if (id != IoLastSelectedNode) {
        IoCurrentEntry = *IoNodeRecord(id);
        // Registers are read and start at their first field. String entries keep the selectedItem
        // that the pane stored in the node.
        if (!(IoCurrentEntry.flags & IoNodeStringItem)) {
          IoReadCurrentRegister();
          IoCurrentEntry.selectedItem = 0;
        }
        pane_->ResetContent();
        pane_->ClearChanged();
      }
      IoDetailMode = IoDetailEntry;
    }
  }
  IoLastSelectedNode = id;
  // The top two bits stay and the id is replaced: 0x8005 with node 0x12 becomes 0x8012.
  IoWindowState = static_cast<u16>((IoWindowState & 0xC000) | (id & NodeIdMask));
  pane_->Redraw();
}

void TIOWindow::ActivateLine(u16 flags, QPoint point) {
  if (LineCount == 0) return;
  // The keyboard acts on the cursor row, the mouse on the row under it: y 37 with cells 16 high is
  // row 2.
  const int row = flags == ActivateFromKeyboard ? CursorRow : point.y() / std::max(1, CellHeight());
  if (row < 0 || static_cast<uint64_t>(row) >= LineCount - TopLine) return;
  TSubWindow::ActivateLine(flags, point);
  const u32 line = static_cast<u32>(TopLine + row + 1);
  const IoNode* node = IoNodeRecord(IoGuardedCall<u16>([&] { return IoNodeAtLine(line); }, 0));
  if (!node || !(node->flags & IoNodeGroup)) return;
  const bool collapsed = node->collapsed != 0;
  // Both calls return the new number of lines. If the guarded call fails, the old count stays in
  // force.
  LineCount = IoGuardedCall<u32>([&] { return collapsed ? IoExpandLine(line) : IoCollapseLine(line); },
                                 static_cast<u32>(LineCount));
  // The current place goes into the saved pair before the refresh, just as MoveListTo stores its
  // new place there.
  SavedTopLine = TopLine;
  SavedCursorRow = CursorRow;
  Refresh(1);
}

void TIOWindow::ResizeGrid() {
  TSubWindow::ResizeGrid();
  LayoutPanes();
}

void TIOWindow::LayoutPanes() {
  // Without a pane there is nothing to lay out yet.
  if (!pane_) return;
  const int width = View()->width(), height = View()->height();
  pane_->setGeometry(splitterPos_ + SplitterWidth, 0, std::max(0, width - (splitterPos_ + SplitterWidth) + 1), height);
  splitter_->setGeometry(splitterPos_, 0, SplitterWidth, height);
  splitter_->update();
  if (QScrollBar* bar = ScrollBar()) {
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The bar's right edge meets the splitter's left edge, and raising it keeps it above the list.
    bar->setGeometry(std::max(0, splitterPos_ - barWidth), 0, barWidth, height);
    bar->raise();
  }
  pane_->show();
  splitter_->show();
}

int TIOWindow::ClampSplitter(int x) const {
  // five characters of the list's own font stay visible on either side
  const int edge = EdgeCharacters * std::max(1, CellWidth());
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int right = View()->width() - barWidth - edge;
  // With cells 8 wide, a view of 400 and a bar of 17, x is held between 40 and 343. In a view of
  // 60 the right limit would be 3, so the left one wins and the result is 40.
  return std::max(0, std::min(std::max(x, edge), std::max(edge, right)));
}

void TIOWindow::MoveSplitter(int x) {
  splitterPos_ = ClampSplitter(x);
  // Kept outside the window as well, because the constructor of the next one starts from it.
  IoSplitterPos = static_cast<u16>(splitterPos_);
  LayoutPanes();
}

void TIOWindow::Refresh(int reset) {
  // reading the cursor line to compare it selects its register, which
  // draws the pane already
  const int draws = pane_->DrawCount();
  TSubWindow::Refresh(reset);
  if (pane_->DrawCount() == draws) pane_->Redraw();
}

void TIOWindow::SetWindowFont(const QFont& font) {
  TSubWindow::SetWindowFont(font);
  if (pane_) pane_->SetPaneFont(font);
}

// The help is told to forget its content before the definition behind it is replaced.
void TIOWindow::ReloadDefinition() {
  help_->Forget();
  LoadAndReveal();
  // Without this, the same node id would look unchanged to SelectLine, and the pane would keep its
  // copy from the old definition.
  IoLastSelectedNode = 0;
  pane_->ResetContent();
  Refresh(1);
}

void TIOWindow::ShowEntryHelp() {
  const IoNode& e = IoCurrentEntry;
  if (IoDetailMode == IoDetailNone || !e.helpPosition) return;
  const int cw = pane_->CharWidth(), rh = pane_->RowHeight();
  // Help positions and sizes count in the pane's cells. With characters of 8 by 16, a helpWidth of
  // 30 and 5 helpLines give 248 by 96 pixels, one cell being added each way.
  const QPoint at = View()->mapToGlobal(QPoint(cw * e.helpColumn, rh * e.helpRow));
  ShowHelp(FromCp932(IoPoolText(TitlesShown() ? e.title : e.name)), e.helpPosition,
           QRect(at, QSize(cw * (e.helpWidth + 1), rh * (e.helpLines + 1))));
}

void TIOWindow::ShowHelp(const QString& caption, u32 position, const QRect& screenRect) {
  help_->setFont(WindowFont());
  help_->ShowHelp(caption, position, screenRect);
}

int TIOWindow::CommandState(int id) {
  switch (id) {
    case CmIoNames:
    case CmIoTitles:
    case CmIoReload: return 1;
    // Help can be chosen only while something is shown that has a help text, and no error is
    // pending.
    case CmIoHelp: return IoDetailMode != IoDetailNone && IoCurrentEntry.helpPosition && !IoHasError() ? 1 : 0;
    default: return TSubWindow::CommandState(id);
  }
}

bool TIOWindow::CommandChecked(int id) {
  if (id == CmIoNames) return !TitlesShown();
  if (id == CmIoTitles) return TitlesShown();
  return TSubWindow::CommandChecked(id);
}

void TIOWindow::RunCommand(int id) {
  switch (id) {
    case CmIoNames:
      if (TitlesShown()) {
        // Clears bit 15 alone, so the remembered node survives the switch. Choosing the view
        // already in use costs no refresh.
        IoWindowState &= 0x7FFF;
        Refresh(1);
      }
      return;
    case CmIoTitles:
      if (!TitlesShown()) {
        IoWindowState |= 0x8000;
        Refresh(1);
      }
      return;
    case CmIoHelp: ShowEntryHelp(); return;
    case CmIoReload: ReloadDefinition(); return;
    default: TSubWindow::RunCommand(id);
  }
}

void TIOWindow::MoveListTo(u16 node, u16 member) {
  // Set before anything selects a line, so that the member passed in is not put back to 1.
  IoShownGroup = KeepShownGroup;
  IoGroupMember = member;
  u32 line = 0;
  const u32 count = IoGuardedCall<u32>([&] { return IoRevealNode(node, &line); }, 0u);
  // A node that could not be revealed leaves the list where it was.
  if (!line) return;
  // a line out of view comes to the top
  const LinePlace place = PlaceOnLine(line - 1, 0, false);
  SavedTopLine = place.top;
  SavedCursorRow = place.row;
  // Revealing a node can change how many lines the tree shows, so the count is taken over before
  // the refresh.
  LineCount = count;
  Refresh(1);
  // the cursor line is the selection: the pane shows the target at once
  if (HasCursorLine()) SelectLine(CursorLine());
}

void TIOWindow::ViewKeyPress(QKeyEvent* event) {
  // Tab hands the keyboard to the pane
  if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ControlModifier) && IoDetailMode != IoDetailNone) {
    pane_->setFocus();
    SetDetailFocus(1);
    return;
  }
  TSubWindow::ViewKeyPress(event);
}

void TIOWindow::SetDetailFocus(u16 focus) {
  // Presses in either half call this each time; the early return saves a full refresh when the
  // focus is already there.
  if (IoDetailFocus == focus) return;
  IoDetailFocus = focus;
  Refresh(1);
}

void TIOWindow::ViewMousePress(QMouseEvent* event) {
  // a click in the list gives it the keyboard again
  SetDetailFocus(0);
  TSubWindow::ViewMousePress(event);
}

void TIOWindow::closeEvent(QCloseEvent* event) {
  // Raised before the help window and the base class close, so it is already set while they do.
  IoWindowClosing = 1;
  help_->close();
  TSubWindow::closeEvent(event);
}

// ---- the splitter --------------------------------------------------------------------

TIOSeparater::TIOSeparater(TIOWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  // it fills itself whole: a repaint of the list behind it leaves it alone
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TIOSeparater::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
}

void TIOSeparater::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || dragging_) return;
  dragging_ = true;
  // a grey line of the splitter's width follows the mouse over list and pane
  if (!line_) {
    line_ = new QWidget(parentWidget());
    line_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line_->setAutoFillBackground(true);
    QPalette palette = line_->palette();
    palette.setColor(QPalette::Window, QColor(127, 127, 127));
    line_->setPalette(palette);
  }
  line_->setGeometry(geometry());
  line_->show();
  line_->raise();
}

void TIOSeparater::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !line_) return;
  // The splitter itself stays put during a drag, so the mouse position is mapped to the parent and
  // clamped as the final one will be.
  line_->move(owner_->ClampSplitter(mapToParent(event->position().toPoint()).x()), y());
}

void TIOSeparater::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) return;
  dragging_ = false;
  if (line_) line_->hide();
  // Only the release moves the panes, which spares laying them out again for each mouse move.
  owner_->MoveSplitter(mapToParent(event->position().toPoint()).x());
}
