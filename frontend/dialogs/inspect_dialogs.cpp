// The Inspect window's range and change dialogs.
#include "frontend/dialogs/inspect_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"

// Runs one generic dialog, a labelled combo box with a history, in two forms that differ in texts,
// help topic and history list. OK records the text and passes it to the operation supplied by the
// caller, whose answer decides whether the dialog closes. These two lists outlive every dialog,
// which matters because the dialog keeps only a pointer to its history.
QStringList IndexRangeHistory;
QStringList ChangeDataHistory;

InspectTextDialog::InspectTextDialog(QWidget* owner, const char* objectName, const char* caption, const char* label,
                                     QStringList* history, DialogHelp help, InspectTextOperation operation)
    : QDialog(owner), history_(history), operation_(std::move(operation)) {
  setObjectName(objectName);
  setWindowTitle(QString::fromUtf8(caption));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QString::fromUtf8(label), this);
  text->setObjectName("label100");
  combo_ = new QComboBox(this);
  combo_->setObjectName("combo100");
  LoadComboHistoryShowingNewest(combo_, *history_);
  text->setBuddy(combo_);
  layout->addWidget(text);
  layout->addWidget(combo_);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, help);
  connect(buttons, &QDialogButtonBox::accepted, this, &InspectTextDialog::Ok);
  layout->addWidget(buttons);
}

// The text enters the history before the operation judges it, so a refused entry can still be
// recalled and corrected. Without an operation OK never closes the dialog.
void InspectTextDialog::Ok() {
  const QString text = AddComboHistory(combo_, history_);
  if (operation_ && operation_(text)) accept();
}

int RunInsRngDialog(QWidget* owner, InspectTextOperation operation) {
  InspectTextDialog dialog(owner, "InsRngDialog", "範囲指定", "範囲(&R)", &IndexRangeHistory, dialog_help::IndexRange, std::move(operation));
  return ExecDialog(&dialog);
}

int RunInsChgDialog(QWidget* owner, InspectTextOperation operation) {
  InspectTextDialog dialog(owner, "InsChgDialog", "ﾃﾞｰﾀ変更", "ﾃﾞｰﾀ(&D)", &ChangeDataHistory, dialog_help::ChangeData, std::move(operation));
  return ExecDialog(&dialog);
}
