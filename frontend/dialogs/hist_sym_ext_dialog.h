// HistSymExtDialog: the line editor's choice dialog, offering the command
// history or the symbol names that complete the typed one; the core hands
// the candidates over one per resume.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
union RequestParams;

class HistSymExtDialog : public QDialog {
  Q_OBJECT

 public:
  // Takes the candidates from the core (one resume each).
  HistSymExtDialog(QWidget* owner, RequestParams& params);
  // The choice goes into the core's buffer (without the history's
  // "%3d: " prefix, at most 255 characters); Cancel clears its pointer.
  void Finish(int result);

 private:
  RequestParams& params_;
  bool history_;
  QListWidget* list_;
  std::vector<std::string> candidates_;  // code page 932, as the core gave them
};

// Request 12: the dialog owned by the command window; afterwards the
// modifier slot holds the state of Shift, Alt and Ctrl.
void RunChoiceDialog(QWidget* owner, RequestParams& params);
