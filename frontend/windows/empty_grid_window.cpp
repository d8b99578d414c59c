// The empty grid window.
#include "frontend/windows/empty_grid_window.h"

#include <QPainter>
#include <QWidget>

namespace {
// The client area: the layout's background.
class EmptyGridView : public QWidget {
 public:
  // A focusable widget that fills itself with its owner's background colour, read again at each
  // paint so that a changed record shows.
  explicit EmptyGridView(KMDIChild* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt then leaves out its own erasing, so paintEvent must cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), owner_->BackgroundColour());
  }

 private:
  KMDIChild* owner_;
};
}  // namespace

TEmptyGridWindow::TEmptyGridWindow(int kind, const QString& title) : KMDIChild(kind, title) {
  setWidget(new EmptyGridView(this));
}
