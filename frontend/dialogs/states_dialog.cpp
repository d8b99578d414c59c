// The states dialog.
#include "frontend/dialogs/states_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/runtime/front_end_protocol.h"
#include "debuginfo/store/global_symbols.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"

namespace {
// The execution-mode buttons in the order they are laid out.
const RadioButtonText ModeButtons[] = {
    {"radio103", "ﾓｰﾄﾞ0(&0)"},
    {"radio102", "ﾓｰﾄﾞ1(&1)"},
    {"radio101", "ﾓｰﾄﾞ2(&2)"},
};
}  // namespace

// Loads the check box from the global CaseSensitiveNames, which Ok writes back; cancelling leaves
// the global alone. The mode buttons take no part in the result.
TOptDlg::TOptDlg(QWidget* owner) : QDialog(owner) {
  setObjectName("TOptDlg");
  setWindowTitle("各種状態の設定");
  auto* layout = new QVBoxLayout(this);
  QGroupBox* group = MakeRadioGroup(this, "group100", "実行ﾓｰﾄﾞ(&M)", ModeButtons, 3, -1, 3);
  // findChildren reaches the buttons the helper made inside the group, so none can be chosen and
  // Ok has no mode to read.
  for (QRadioButton* button : group->findChildren<QRadioButton*>()) button->setEnabled(false);
  layout->addWidget(group);
  caseSensitive_ = new QCheckBox("大文字/小文字判別(&C)", this);
  caseSensitive_->setObjectName("check105");
  // Only the value 1 shows as checked. With another value the box starts empty, and OK stores 0
  // unless it is ticked.
  caseSensitive_->setChecked(CaseSensitiveNames == 1);
  layout->addWidget(caseSensitive_);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::States);
  connect(buttons, &QDialogButtonBox::accepted, this, &TOptDlg::Ok);
  layout->addWidget(buttons);
}

void TOptDlg::Ok() {
  CaseSensitiveNames = caseSensitive_->isChecked() ? 1 : 0;
  accept();
}

bool RunStatesDialog(QWidget* owner) {
  TOptDlg dialog(owner);
  return ExecDialog(&dialog) == QDialog::Accepted;
}

void RegisterStatesDialog() {
  // The menu command and the core's request open the same dialog, and both drop its result.
  // MainFrame is read when the handler runs, not when it is registered.
  RegisterExternalCommand(CmOptions, [] { RunStatesDialog(MainFrame); });
  SetGuiRequestHandler(RequestOptionDialog, [](RequestParams&) { RunStatesDialog(MainFrame); });
}
