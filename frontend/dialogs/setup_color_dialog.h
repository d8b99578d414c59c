// SetupColorDialog: the windows' background, text and line-number colours,
// chosen with red, green and blue bars on a copy of the window layouts.
#pragma once
#include <QDialog>

#include "frontend/app/window_layout.h"

class QListWidget;
class QScrollBar;
class QWidget;

class SetupColorDialog : public QDialog {
  Q_OBJECT

 public:
  // The list starts at the entry of the active window's kind.
  SetupColorDialog(QWidget* owner, int activeKind);
  // Entry 2k is kind k's background, 2k + 1 its text, 26 the code
  // window's line numbers.
  static constexpr int EntryCount = 27;
  // The colour the copy holds for an entry (0x00BBGGRR).
  u32 EntryColour(int entry) const;
  // The kind whose colours the preview shows.
  int SelectedKind() const;

 private:
  void Select(int entry);
  void BarMoved();
  void Ok();
  u32* Slot(int entry);
  WindowLayoutRecord copy_[LayoutFrame];
  QListWidget* list_;
  QScrollBar* bars_[3];
  QWidget* preview_;
  bool loading_ = false;
};

// Binds the main menu's colour command to the dialog.
void RegisterColorDialog();
