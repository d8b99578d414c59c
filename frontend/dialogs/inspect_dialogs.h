// The Inspect window's dialogs: the element range (InsRngDialog) and the
// new value of the inspected line (InsChgDialog), each one combo box with
// its history. OK hands the text to the window's operation; the dialog
// closes when the window accepts it.
#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

#include "frontend/dialogs/dialog_support.h"

class QComboBox;

// The histories of the two dialogs while the program runs.
extern QStringList IndexRangeHistory;
extern QStringList ChangeDataHistory;

// The window's operation on the text: true when it took it.
using InspectTextOperation = std::function<bool(const QString& text)>;

class InspectTextDialog : public QDialog {
  Q_OBJECT

 public:
  InspectTextDialog(QWidget* owner, const char* objectName, const char* caption, const char* label,
                    QStringList* history, DialogHelp help, InspectTextOperation operation);

 private:
  void Ok();

  QComboBox* combo_;
  QStringList* history_;
  InspectTextOperation operation_;
};

// "範囲指定": the range text goes to operation (the window's SetRange).
int RunInsRngDialog(QWidget* owner, InspectTextOperation operation);
// "ﾃﾞｰﾀ変更": the value text goes to operation (the window's ChangeValue).
int RunInsChgDialog(QWidget* owner, InspectTextOperation operation);
