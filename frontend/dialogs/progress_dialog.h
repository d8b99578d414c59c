// The modeless progress dialog of program loads started from the menu: a
// bar and "%d %" under the file's name; Esc, its button or its close box
// cancel. While it is open, input meant for the other windows is dropped
// and the core is never resumed from the front end (the load runs on the
// front end's own stack and takes one turn of the event loop per update).
#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

class TProgressDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TProgressDialog(const QString& fileName, QWidget* owner);
  ~TProgressDialog() override;

  void SetPercent(int percent);
  int Percent() const;
  QString PercentText() const;

  void reject() override;  // Esc and the Cancel button: the load stops

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QProgressBar* bar_;
  QLabel* text_;
};

// Makes the dialog the core's progress display.
void InstallProgressDialog();
// The dialog while it is open, else null.
TProgressDialog* OpenProgressDialogWindow();
// Whether the last dialog was cancelled; the answer is given once.
bool TakeProgressDialogCancelled();
// Called after each update has been shown (tests watch or cancel here).
extern std::function<void(TProgressDialog* dialog, int percent)> ProgressShownHook;
