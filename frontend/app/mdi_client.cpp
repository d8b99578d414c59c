// The MDI client: tiling, cascading and icon arrangement on the layout
// records, and key forwarding to the current window.
#include "frontend/app/mdi_client.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

#include "frontend/app/project.h"
#include "frontend/app/tile_layout.h"
#include "frontend/windows/kmdi_child.h"
#include "frontend/windows/window_table.h"

TMDICltNEW::TMDICltNEW(QWidget* parent) : QMdiArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

int TMDICltNEW::ClientWidth() const { return viewport()->width() - 2; }
int TMDICltNEW::ClientHeight() const { return viewport()->height() - 2; }

namespace {
void RestoreMaximisedCurrent() {
  if (KMDIChild* w = CurrentWindow(); w && w->isMaximized()) w->showNormal();
}

// A cascaded window is never smaller than this (unless the client is).
constexpr int CascadeMinWidth = 320;
constexpr int CascadeMinHeight = 200;

void SetClientRecord(int width, int height) {
  WindowLayoutRecord& c = LayoutRecord(LayoutClient);
  c.left = 0;
  c.top = 0;
  c.right = width;
  c.bottom = height;
}
}  // namespace

void TMDICltNEW::Tile() {
  CloseInspectWindow();
  RestoreMaximisedCurrent();
  std::vector<int> kinds;
  for (int kind : TileOrder)
    if (KMDIChild* w = WindowOfKind(kind); w && !w->isMinimized()) kinds.push_back(kind);
  if (kinds.empty()) return;
  int W = ClientWidth(), H = ClientHeight();
  SetClientRecord(W, H);
  std::vector<TileRect> rects = TileLayout(kinds, W, H);
  for (size_t i = 0; i < kinds.size(); ++i) {
    WindowLayoutRecord& r = LayoutRecord(kinds[i]);
    r.left = rects[i].left;
    r.top = rects[i].top;
    r.right = rects[i].right;
    r.bottom = rects[i].bottom;
    r.state = LayoutRescaled;
    WindowOfKind(kinds[i])->SaveWindowLayout();
  }
  ArrangeIcons();
}

void TMDICltNEW::Cascade() {
  CloseInspectWindow();
  RestoreMaximisedCurrent();
  // the open windows from the bottom of the stack to the top, each one
  // title bar lower and further right, all of one size: three quarters of
  // the client (the stack starts again at the corner when it would leave it)
  std::vector<KMDIChild*> open;
  for (QMdiSubWindow* s : subWindowList(QMdiArea::StackingOrder))
    if (auto* w = qobject_cast<KMDIChild*>(s); w && w->Kind() != KindInspect && !w->isMinimized()) open.push_back(w);
  const int W = ClientWidth(), H = ClientHeight();
  SetClientRecord(W, H);
  const int step = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
  const int width = std::max(std::min(W, CascadeMinWidth), W * 3 / 4);
  const int height = std::max(std::min(H, CascadeMinHeight), H * 3 / 4);
  int x = 0, y = 0;
  for (KMDIChild* w : open) {
    if (x + width > W || y + height > H) x = y = 0;
    WindowLayoutRecord& r = LayoutRecord(w->Kind());
    r.left = x;
    r.top = y;
    r.right = x + width;
    r.bottom = y + height;
    r.flag = 0;
    r.state = LayoutRescaled;
    w->SaveWindowLayout();
    w->raise();
    x += step;
    y += step;
  }
  if (!open.empty()) setActiveSubWindow(open.back());
  ArrangeIcons();
}

void TMDICltNEW::ArrangeIcons() {
  int x = 0;
  int y = viewport()->height();
  for (QMdiSubWindow* w : subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized()) continue;
    QSize size = w->size();
    if (x > 0 && x + size.width() > viewport()->width()) {
      x = 0;
      y -= size.height();
    }
    w->move(x, y - size.height());
    x += size.width();
  }
}

void TMDICltNEW::keyPressEvent(QKeyEvent* event) {
  if (ChildWindowsCreated) {
    if (KMDIChild* w = WindowOfKind(CurrentWindowKind); w && w->KeyDown(event)) return;
  }
  QMdiArea::keyPressEvent(event);
}

bool TMDICltNEW::eventFilter(QObject* object, QEvent* event) {
  // Qt cycles the children on Ctrl+Tab here; the windows' own keys do that.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
      return false;
    if (key->key() == Qt::Key_Control) return false;
  }
  return QMdiArea::eventFilter(object, event);
}
