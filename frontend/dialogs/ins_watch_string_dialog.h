// InsWatchString: the expression dialog of Inspect and Watch at the code
// window's cursor (and of the Watch window's add).
#pragma once
#include <QDialog>

class QComboBox;

class InsWatchString : public QDialog {
  Q_OBJECT

 public:
  enum Mode { Inspect, Watch };
  InsWatchString(QWidget* owner, Mode mode);
  // The expression given (empty after Cancel).
  QString Text() const { return text_; }

 private:
  QComboBox* combo_;
  QString text_;
};

// Asks for an expression; empty for Cancel or an empty text.
QString AskInspectOrWatchExpression(QWidget* owner, InsWatchString::Mode mode);
