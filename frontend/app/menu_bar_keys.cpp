// The menu bar's keys that belong to the active child.
#include "frontend/app/menu_bar_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMetaObject>

#include "frontend/windows/kmdi_child.h"
#include "frontend/windows/window_table.h"

namespace {

// The keys that move in the bar or open, close and choose its menus.
const int NavigationKeys[] = {Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,    Qt::Key_Down, Qt::Key_Return,
                              Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Alt,  Qt::Key_Shift};

// The letter after a single '&' of a menu text, upper case; null when none.
QChar MnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text.at(i) != '&') continue;
    if (text.at(i + 1) != '&') return text.at(i + 1).toUpper();
    ++i;
  }
  return QChar();
}

bool IsMnemonic(const QMenuBar* bar, const QString& text) {
  if (text.size() != 1) return false;
  for (const QAction* action : bar->actions())
    if (action->isVisible() && MnemonicOf(action->text()) == text.at(0).toUpper()) return true;
  return false;
}

bool BarKey(const QMenuBar* bar, const QKeyEvent* key) {
  for (int k : NavigationKeys)
    if (key->key() == k) return true;
  if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  return IsMnemonic(bar, key->text());
}

// The active child's grid (or the child itself while minimised) takes the
// keyboard; false when there is no child.
bool FocusChild() {
  KMDIChild* child = CurrentWindow();
  if (!child) return false;
  QWidget* target = !child->isMinimized() && child->widget() ? child->widget() : child;
  target->setFocus(Qt::OtherFocusReason);
  return true;
}

class MenuBarKeys : public QObject {
 public:
  explicit MenuBarKeys(QMenuBar* bar) : QObject(bar), bar_(bar) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != bar_ || event->type() != QEvent::KeyPress || !bar_->hasFocus()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      // the bar's Esc leaves it; when it has nobody to give the keyboard
      // back to (the menu was opened with the mouse), the child takes it
      QMetaObject::invokeMethod(
          bar_,
          [bar = bar_] {
            if (bar->hasFocus() && !QApplication::activePopupWidget() && !bar->activeAction()) FocusChild();
          },
          Qt::QueuedConnection);
      return false;
    }
    if (BarKey(bar_, key)) return false;
    QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(bar_, &leave);
    if (QApplication::focusWidget() == bar_ || !QApplication::focusWidget())
      if (!FocusChild()) return false;
    QWidget* target = QApplication::focusWidget();
    if (!target || target == bar_) return false;
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
    QApplication::sendEvent(target, &copy);
    return true;
  }

 private:
  QMenuBar* bar_;
};

}  // namespace

void GiveUnusedMenuBarKeysToChild(QMenuBar* bar) { bar->installEventFilter(new MenuBarKeys(bar)); }
