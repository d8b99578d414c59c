// The register dialog.
#include "frontend/dialogs/reg_set_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/console/text_screen.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

// Asks for one register's new value and hands name and value to the core through the shared
// CoreRequestBlock. The constructor fills the combo box from the caller's history list, which is
// kept by pointer and so must outlive the dialog. Ok sends the request and closes the dialog only
// when the core returns 0, which is what RunRegSetDialog reports as true.
RegSetDialog::RegSetDialog(QWidget* owner, const std::string& name, QStringList* history)
    : QDialog(owner), name_(name), history_(history) {
  setObjectName("RegSetDialog");
  setWindowTitle("ﾚｼﾞｽﾀの設定");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(FromCp932(name) + (JapaneseMessages ? " レジスタ" : " Register"), this);
  label->setObjectName("label");
  combo_ = new QComboBox(this);
  combo_->setObjectName("combo100");
  LoadComboHistoryShowingNewest(combo_, *history);
  label->setBuddy(combo_);
  layout->addWidget(label);
  layout->addWidget(combo_);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::RegisterValue);
  connect(buttons, &QDialogButtonBox::accepted, this, &RegSetDialog::Ok);
  layout->addWidget(buttons);
}

void RegSetDialog::Ok() {
  const std::string value = ToCp932(AddComboHistory(combo_, history_));
  auto& request = *reinterpret_cast<SetRegisterRequest*>(CoreRequestBlock.params.bytes);
  // The request holds bare pointers into name_ and the local value, so both strings must stay
  // unchanged until ExecGuiRequest returns.
  request.name = name_.c_str();
  request.value = value.c_str();
  const int failed = ExecGuiRequest("", ServiceSetRegister);
  // Cleared before value goes out of scope, so the shared block keeps no pointer to a destroyed
  // string.
  request.name = request.value = nullptr;
  if (!failed) accept();
}

bool RunRegSetDialog(RegSetDialog* dialog) { return ExecDialog(dialog) == QDialog::Accepted; }
