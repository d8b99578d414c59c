// The layout-bound MDI child window.
#include "frontend/windows/kmdi_child.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <cstdio>

#include "frontend/app/project.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/window_kinds.h"
#include "frontend/windows/window_table.h"

// Keeps a child window and its kind's layout record in step, in both directions. ApplyWindowLayout
// carries the record to the window; move, resize and state events carry the window back through
// SaveWindowLayout. While a LayoutApplyGuard lives, those events save nothing, so that the code's
// own geometry changes do not overwrite the record they come from; applying_ is a count, so guards
// may nest. Events before ChildWindowsCreated is set are not saved either. Activation updates the
// z-ranks, the current kind and the legend.
struct LayoutApplyGuard {
  KMDIChild* w;
  explicit LayoutApplyGuard(KMDIChild* child) : w(child) { ++w->applying_; }
  ~LayoutApplyGuard() { --w->applying_; }
};

KMDIChild::KMDIChild(int kind, const QString& title) : kind_(kind) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(title);
  setObjectName(QString("kind%1").arg(kind));
  // Qt's own child-window keys (close, next window) must not take the
  // debugger's keys.
  if (QMenu* menu = systemMenu())
    for (QAction* action : menu->actions()) action->setShortcut(QKeySequence());
  ApplyWindowLayout(0);
}

// Takes the window out of the table, the Inspect chain and the two shared pointers, which would
// otherwise dangle.
KMDIChild::~KMDIChild() {
  for (KMDIChild*& w : WindowTable)
    if (w == this) w = nullptr;
  std::erase(InspectWindowChain, this);
  if (ActiveCodeWindow == this) ActiveCodeWindow = nullptr;
  if (CommandWindow == this) CommandWindow = nullptr;
}

WindowLayoutRecord& KMDIChild::Layout() const { return LayoutRecord(kind_); }

QColor KMDIChild::BackgroundColour() const { return LayoutColour(Layout().background); }

void KMDIChild::MakeFont() { font_ = LayoutFont(Layout()); }

void KMDIChild::ApplyWindowLayout(int mode) {
  LayoutApplyGuard guard(this);
  WindowLayoutRecord& r = Layout();
  if (mode == 0) {
    // An Inspect window takes its font from the record but not its place.
    if (kind_ != KindInspect) setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    MakeFont();
    return;
  }
  if (mode == 1) {
    CloseInspectWindow();
    if (KMDIChild* current = CurrentWindow(); current && current->isMaximized()) current->showNormal();
    if (r.state == LayoutMinimised) {
      if (!isMinimized()) showMinimized();
    } else if (isMinimized()) {
      showNormal();
    }
    MakeFont();
    return;
  }
  // mode 2
  if (isMinimized()) return;
  // Minimised windows were settled in mode 1 and have left above, so raising cannot disturb them.
  raise();
  if (r.state == LayoutMaximised) {
    showMaximized();
  } else if (!Project.settings.resizeWindows) {
    if (isMaximized()) showNormal();
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  RepaintWindow();
}

// For a minimised or maximised window just the state is stored. The rectangle keeps its last
// normal values, which the window returns to later.
void KMDIChild::SaveWindowLayout() {
  WindowLayoutRecord& r = Layout();
  if (isMinimized()) {
    r.state = LayoutMinimised;
    return;
  }
  if (isMaximized()) {
    r.state = LayoutMaximised;
    return;
  }
  if (r.state != LayoutNormal && kind_ != KindInspect) {
    // back from minimised or maximised, or rescaled: to the record's rectangle
    const WindowLayoutRecord& client = LayoutRecord(LayoutClient);
    int cw = client.right, ch = client.bottom;
    // A rectangle wholly outside the client area would leave the window out of sight, so it
    // becomes the top left quarter: a client of 1000 by 600 gives 0, 0, 500, 300.
    if (r.right <= 0 || r.left >= cw || r.bottom <= 0 || r.top >= ch) {
      r.left = 0;
      r.top = 0;
      r.right = cw / 2;
      r.bottom = ch / 2;
    }
    r.state = LayoutNormal;
    // The record is the source here, so the events that setGeometry raises must not save.
    LayoutApplyGuard guard(this);
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else if (!(r.flag & 1)) {
    QRect g = geometry();
    if (r.flag) {
      // An even, non-zero flag takes the new position and keeps the size. Right and bottom come
      // first because they need the old left and top: a window at 100 to 400 moved to 150 gets
      // right 400 + 50 = 450, then left 150.
      r.right += g.x() - r.left;
      r.bottom += g.y() - r.top;
      r.left = g.x();
      r.top = g.y();
    } else {
      r.left = g.x();
      r.top = g.y();
      r.right = g.x() + g.width();
      r.bottom = g.y() + g.height();
    }
  }
  // With bit 0 set from resizeWindows, later saves skip the rectangle until moveEvent or a border
  // drag changes the flag.
  r.flag = static_cast<u8>(Project.settings.resizeWindows & 0xFF);
  r.state = LayoutNormal;
}

void KMDIChild::SetWindowFont(const QFont& font) {
  font_ = font;
  WindowLayoutRecord& r = Layout();
  // Stored as a negative height; LayoutFont takes the absolute value.
  r.fontHeight = -(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
  r.fontWeight = font.weight();
  r.italic = font.italic() ? 1 : 0;
  QByteArray face = font.family().toUtf8();
  // The record keeps the name FixedSys, not that of the font standing in for it. LayoutFont maps
  // it back.
  if (font.family() == FixedSysSubstitute) face = "FixedSys";
  std::snprintf(r.faceName, FaceNameSize, "%s", face.constData());
  RepaintWindow();
}

int KMDIChild::CommandState(int) { return -1; }

void KMDIChild::RunCommand(int) {}

void KMDIChild::Refresh(int) { RepaintWindow(); }

void KMDIChild::RepaintWindow() {
  if (isMinimized()) return;
  if (QWidget* w = widget()) w->update();
  update();
}

bool KMDIChild::KeyDown(QKeyEvent* event) {
  Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  // Every Ctrl+Alt key counts as taken, even one that belongs to no window. The legend set here
  // stays until the heartbeat sees the modifiers change.
  if (mods == (Qt::ControlModifier | Qt::AltModifier)) {
    int kind = HotKeyKind(event->key());
    if (kind >= 0) ActivateWindowKind(kind);
    LegendCode = 0x400E;
    return true;
  }
  if (mods == Qt::ControlModifier) {
    switch (event->key()) {
      case Qt::Key_Tab:
        CycleWindow(0);
        return true;
      case Qt::Key_0:
      case Qt::Key_1:
      case Qt::Key_2:
      case Qt::Key_3:
        // Ctrl+0 to Ctrl+3 become 0x100 to 0x103.
        ReloadProjectSection(0x100 + (event->key() - Qt::Key_0));
        return true;
      default:
        break;
    }
  }
  // Qt reports Shift+Tab as Backtab. The key is swallowed here without an action.
  if (event->key() == Qt::Key_Backtab && mods == (Qt::ControlModifier | Qt::ShiftModifier)) return true;
  return false;
}

void KMDIChild::AttachedToClient() {
  // the client places new children itself: put this one where its record says
  if (kind_ != KindInspect) {
    LayoutApplyGuard guard(this);
    const WindowLayoutRecord& r = Layout();
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  // after the MDI client's own filter, so this one sees the keys first
  removeEventFilter(this);
  installEventFilter(this);
}

bool KMDIChild::eventFilter(QObject* object, QEvent* event) {
  if (object == this && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      KeyDown(key);
      return true;  // never Qt's window cycling
    }
  }
  return QMdiSubWindow::eventFilter(object, event);
}

void KMDIChild::Activated() {
  WindowLayoutRecord& r = Layout();
  // the windows the first paint creates come up in their saved order with
  // their saved ranks; only activations after that move the ranks
  if (kind_ != KindInspect && ChildWindowsCreated) {
    // Ranks above this window's old one move down to close the gap it leaves. With ranks 1, 2 and
    // 3 and this window at 1, the others become 1 and 2 before it takes TopZRank.
    u8 old = r.zRank;
    for (int k = 0; k < WindowKindCount; ++k) {
      WindowLayoutRecord& o = LayoutRecord(k);
      if (k != kind_ && o.zRank > old && o.zRank > 0) --o.zRank;
    }
    r.zRank = TopZRank;
    CloseInspectWindow();
  }
  CurrentWindowKind = static_cast<u16>(kind_);
  // Kinds from 11 up share one legend, so kind 12 gives 0x400B.
  LegendCode = static_cast<u16>((kind_ > 10 ? 11 : kind_) | 0x4000);
  RepaintWindow();
}

void KMDIChild::closeEvent(QCloseEvent* event) {
  if (kind_ == KindInspect) {
    QMdiSubWindow::closeEvent(event);
    return;
  }
  event->ignore();
  showMinimized();
}

void KMDIChild::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  if (applying_ || !ChildWindowsCreated) return;
  // With flag 1 SaveWindowLayout would leave the rectangle alone; 2 makes it take the new position
  // and keep the size.
  if (Layout().flag == 1) Layout().flag = 2;
  SaveWindowLayout();
}

void KMDIChild::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  if (applying_ || !ChildWindowsCreated) return;
  if (QApplication::mouseButtons() & Qt::LeftButton) Layout().flag = 0;  // a border drag takes the whole rectangle
  SaveWindowLayout();
}

void KMDIChild::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !applying_ && ChildWindowsCreated) SaveWindowLayout();
}

void KMDIChild::keyPressEvent(QKeyEvent* event) {
  if (KeyDown(event)) {
    event->accept();
    return;
  }
  QMdiSubWindow::keyPressEvent(event);
}
