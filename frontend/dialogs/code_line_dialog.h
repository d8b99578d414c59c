// CodeLineDialog: the code window's line-number (source view) or address
// (disassembly) dialog; its text moves the code view there.
#pragma once
#include <QDialog>

class QLineEdit;

class CodeLineDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CodeLineDialog(QWidget* owner);

 private:
  // A non-empty text goes to the code view (the bridge's go-to service);
  // the dialog closes when it was taken.
  void Ok();
  QLineEdit* edit_;
};
