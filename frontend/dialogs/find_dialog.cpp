// The find dialog: the search text with its history and the direction.
#include "frontend/dialogs/find_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tks_window.h"

namespace {

// Asks for a search text and a direction and hands both back to the caller. AskSearchText opens
// the dialog with the caller's previous direction; OK copies the controls into members, which are
// read once the dialog has closed. Text is Unicode inside the dialog but code page 932 in
// FindHistory and for the caller, so it is converted on the way in and out.
QStringList HistoryTexts() {
  QStringList texts;
  for (const std::string& t : FindHistory) texts << FromCp932(t);
  return texts;
}
}  // namespace

FindDialog::FindDialog(QWidget* owner, bool allowUpward, bool backward) : QDialog(owner) {
  setObjectName("FindDialog");
  setWindowTitle("文字列検索");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("文字列(&F)", this);
  combo_ = new QComboBox(this);
  combo_->setObjectName("combo101");
  LoadComboHistory(combo_, HistoryTexts());
  label->setBuddy(combo_);
  layout->addWidget(label);
  layout->addWidget(combo_);
  auto* group = new QGroupBox("方向(&X)", this);
  auto* directions = new QHBoxLayout(group);
  up_ = new QRadioButton("先頭へ(&U)", group);
  up_->setObjectName("radio102");
  auto* down = new QRadioButton("最後へ(&D)", group);
  down->setObjectName("radio103");
  // When upward is not allowed, the downward button is checked even if backward is set, so a
  // disabled button is never the chosen one.
  up_->setEnabled(allowUpward);
  (backward && allowUpward ? up_ : down)->setChecked(true);
  directions->addWidget(up_);
  directions->addWidget(down);
  layout->addWidget(group);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::Find);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    text_ = combo_->currentText();
    backward_ = up_->isChecked();
    // An empty text ends the dialog like Cancel.
    if (text_.isEmpty()) {
      reject();
      return;
    }
    accept();
  });
  layout->addWidget(buttons);
}

bool AskSearchText(QWidget* owner, bool allowUpward, std::string* text, bool* backward) {
  FindDialog dialog(owner, allowUpward, *backward);
  // On this path *text and *backward keep the caller's values.
  if (ExecDialog(&dialog) != QDialog::Accepted) return false;
  *text = ToCp932(dialog.Text());
  *backward = dialog.Backward();
  return true;
}
