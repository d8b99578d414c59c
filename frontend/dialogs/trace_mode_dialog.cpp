// The trace-mode dialog.
#include "frontend/dialogs/trace_mode_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/events/trace_mode.h"
#include "core/session/exec_gui_request.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

namespace {
// Edits the trace delay, the time divider and the choice between adding and clearing, and sends
// them to the core as one command text. The constructor loads the present mode through
// GetTraceMode. Ok joins the fields with CommandTextOf and closes the dialog only when
// ExecGuiRequest returns 0, as the entries are not checked here.
constexpr int kEditLimit = 29;  // a 30-byte buffer

}  // namespace

TTrcModeDlg::TTrcModeDlg(QWidget* owner) : QDialog(owner) {
  setObjectName("TTrcModeDlg");
  setWindowTitle("トレースモードの設定");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  delay_ = new QLineEdit(this);
  delay_->setObjectName("edit100");
  delay_->setMaxLength(kEditLimit);
  divider_ = new QLineEdit(this);
  divider_->setObjectName("edit101");
  divider_->setMaxLength(kEditLimit);
  form->addRow("ディレイカウンタ(&D):", delay_);
  form->addRow("実行時間の分周率(&Y):", divider_);
  layout->addLayout(form);
  auto* group = new QGroupBox("時間総計(&T)", this);
  auto* radios = new QHBoxLayout(group);
  // Both buttons have the group box as parent, which makes them exclusive, so Ok needs to ask only
  // add_.
  add_ = new QRadioButton("加算(&A)", group);
  add_->setObjectName("radio102");
  clear_ = new QRadioButton("クリア(&C)", group);
  clear_->setObjectName("radio103");
  radios->addWidget(add_);
  radios->addWidget(clear_);
  layout->addWidget(group);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::TraceMode);
  connect(buttons, &QDialogButtonBox::accepted, this, &TTrcModeDlg::Ok);
  layout->addWidget(buttons);

  u16 delay = 0, mode = 0, addClear = 0;
  GetTraceMode(&delay, &mode, &addClear);
  delay_->setText(QString::number(delay));
  delay_->selectAll();  // the first box: typing replaces what it offers
  divider_->setText(FromCp932(TraceDividerName(mode)));
  (addClear ? add_ : clear_)->setChecked(true);
}

// Joins the parts with commas: "10" and "4" with add set give "10,4,ADD".
std::string TTrcModeDlg::CommandTextOf(const std::string& delay, const std::string& divider, bool add) {
  return CutAtBlank(delay) + "," + CutAtBlank(divider) + (add ? ",ADD" : ",CLEAR");
}

void TTrcModeDlg::Ok() {
  const std::string text = CommandTextOf(ToCp932(delay_->text()), ToCp932(divider_->text()), add_->isChecked());
  // A nonzero return leaves the dialog open with the fields as typed, ready for correction.
  if (ExecGuiRequest(text.c_str(), ServiceTraceMode) == 0) accept();
}

// Accepting follows only a successful request, so true means the core took the mode.
bool RunTraceModeDialog(QWidget* owner) {
  TTrcModeDlg dialog(owner);
  return ExecDialog(&dialog) == QDialog::Accepted;
}
