// TIOHelp: the I/O window's help popup: a help text of the definition
// file, read again at every paint; closing it only hides it while the I/O
// window stays.
#pragma once
#include <QWidget>
#include <string>
#include <vector>

#include "core/runtime/core_types.h"

extern u16 IoWindowClosing;

class TIOHelp : public QWidget {
  Q_OBJECT

 public:
  explicit TIOHelp(QWidget* owner);
  // Shows a help text; a popup already showing one keeps its place and
  // takes only the new size.
  void ShowHelp(const QString& caption, u32 position, const QRect& screenRect);
  // Hides it and forgets the text (a reload or a failed load).
  void Forget();
  u32 Position() const { return position_; }
  // The help lines (code page 932) as the paint reads them.
  std::vector<std::string> Lines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  u32 position_ = 0;
};
