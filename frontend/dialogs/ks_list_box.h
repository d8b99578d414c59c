// KSListBox: a list box of the dialogs that understands the WordStar keys:
// Ctrl+E up, Ctrl+X down, Ctrl+R page up, Ctrl+C page down.
#pragma once
#include <QListWidget>

class KSListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit KSListBox(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The key a WordStar key stands for (Qt::Key_unknown: none); the tool-bar
  // list adds Ctrl+G.
  virtual int TranslateKey(int key, Qt::KeyboardModifiers modifiers) const;
  // Moves the selection by a page of the rows that fit (clamped).
  void MovePage(int direction);
};
