// The inspect and watch expression dialog.
#include "frontend/dialogs/ins_watch_string_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"

// Asks for one expression, for either inspecting or watching; the mode changes the texts and the
// help topic, while both modes share ExpressionHistory. OK records the text in that history and
// keeps it in text_, which AskInspectOrWatchExpression reads once the dialog has closed.
InsWatchString::InsWatchString(QWidget* owner, Mode mode) : QDialog(owner) {
  setObjectName("InsWatchString");
  setWindowTitle(mode == Inspect ? "ｲﾝｽﾍﾟｸﾄ設定" : "ｳｫｯﾁ設定");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(mode == Inspect ? "ｲﾝｽﾍﾟｸﾄ(&I)" : "ｳｫｯﾁ(&W)", this);
  label->setObjectName("label100");
  combo_ = new QComboBox(this);
  combo_->setObjectName("combo101");
  LoadComboHistory(combo_, ExpressionHistory);
  label->setBuddy(combo_);
  layout->addWidget(label);
  layout->addWidget(combo_);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, mode == Inspect ? dialog_help::Inspect : dialog_help::Watch);
  // The text is stored before accept, because the caller reads it as soon as the modal loop ends.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    text_ = AddComboHistory(combo_, &ExpressionHistory);
    accept();
  });
  connect(this, &QDialog::rejected, this, [this] { text_.clear(); });
  layout->addWidget(buttons);
}

// A caller cannot tell Cancel from OK on an empty box by the result.
QString AskInspectOrWatchExpression(QWidget* owner, InsWatchString::Mode mode) {
  InsWatchString dialog(owner, mode);
  if (ExecDialog(&dialog) != QDialog::Accepted) return QString();
  return dialog.Text();
}
