// TOptDlg: the states dialog ("各種状態の設定"): whether names compare with
// regard to case; the execution-mode buttons are shown but not offered.
#pragma once
#include <QDialog>

class QCheckBox;

class TOptDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TOptDlg(QWidget* owner);

 private:
  void Ok();
  QCheckBox* caseSensitive_;
};

// Runs the dialog; true after OK.
bool RunStatesDialog(QWidget* owner);
// Settings ▸ Options and the core's request for the dialog open it.
void RegisterStatesDialog();
