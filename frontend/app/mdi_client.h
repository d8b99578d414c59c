// The program's MDI client: its own tiling and cascading, arranging the
// minimised windows, and the keys that reach it while every child is
// minimised. Qt's own MDI keys (Ctrl+Tab cycling) are never used.
#pragma once
#include <QMdiArea>

class TMDICltNEW : public QMdiArea {
  Q_OBJECT

 public:
  explicit TMDICltNEW(QWidget* parent = nullptr);

  void Tile();     // command 24362
  void Cascade();  // command 24361
  void ArrangeIcons();
  // The client size less 2, as the layout records keep it.
  int ClientWidth() const;
  int ClientHeight() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;
};
