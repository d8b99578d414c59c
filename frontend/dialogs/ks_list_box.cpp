// The WordStar list box.
#include "frontend/dialogs/ks_list_box.h"

#include <QKeyEvent>

namespace {
// Gives a single-selection list WordStar-style control keys by turning them into the plain
// navigation keys. A key press passes through TranslateKey, and a translated key is fed back to
// keyPressEvent, where page moves go to MovePage and the rest to QListWidget.
struct KeyPair {
  int from, to;
};
const KeyPair WordStarKeys[] = {
    {Qt::Key_C, Qt::Key_PageDown}, {Qt::Key_E, Qt::Key_Up}, {Qt::Key_R, Qt::Key_PageUp}, {Qt::Key_X, Qt::Key_Down}};
}  // namespace

KSListBox::KSListBox(QWidget* parent) : QListWidget(parent) { setSelectionMode(QAbstractItemView::SingleSelection); }

// An unmatched key comes back unchanged, which keyPressEvent takes as "no translation". An
// override must also leave its own results alone when no modifier is held, or the re-entry there
// would not end.
int KSListBox::TranslateKey(int key, Qt::KeyboardModifiers modifiers) const {
  if (!(modifiers & Qt::ControlModifier)) return key;
  for (const KeyPair& k : WordStarKeys)
    if (k.from == key) return k.to;
  return key;
}

void KSListBox::MovePage(int direction) {
  // An empty list would give std::clamp an upper bound of -1, below its lower bound.
  if (count() == 0) return;
  // The first row's height stands for all rows; the minimum of 1 prevents a division by zero.
  const int rowHeight = std::max(1, sizeHintForRow(0));
  const int page = std::max(1, viewport()->height() / rowHeight);
  // With no current row the move counts from row 0. With 12 rows to a page, page up from row 5
  // gives -7, clamped to 0.
  const int row = std::clamp(std::max(0, currentRow()) + direction * page, 0, count() - 1);
  setCurrentRow(row);
}

void KSListBox::keyPressEvent(QKeyEvent* event) {
  const int key = TranslateKey(event->key(), event->modifiers());
  if (key == event->key()) {
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      MovePage(key == Qt::Key_PageUp ? -1 : 1);
      return;
    }
    QListWidget::keyPressEvent(event);
    return;
  }
  // The modifiers are dropped so that the second pass sees a plain key and handles it directly.
  QKeyEvent translated(QEvent::KeyPress, key, Qt::NoModifier);
  keyPressEvent(&translated);
}
