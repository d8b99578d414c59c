// The frame-jump and trace-offset dialogs.
#include "frontend/dialogs/history_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/runtime/front_end_protocol.h"
#include "core/session/exec_gui_request.h"
#include "core/trace/trace_view.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

namespace {
constexpr int kEditLimit = 29;  // a 30-byte buffer

QLineEdit* AddEdit(QDialog* dialog, QFormLayout* form, const char* name, const char* label) {
  auto* edit = new QLineEdit(dialog);
  edit->setObjectName(name);
  edit->setMaxLength(kEditLimit);
  edit->setMinimumWidth(180);
  form->addRow(label, edit);
  return edit;
}
}  // namespace

HistFadrDialog::HistFadrDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("HistFadrDialog");
  setWindowTitle("ﾌﾚｰﾑ番号へｼﾞｬﾝﾌﾟ");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  number_ = AddEdit(this, form, "edit100", "ﾌﾚｰﾑ番号(&F)");
  layout->addLayout(form);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &HistFadrDialog::Ok);
  layout->addWidget(buttons);
}

void HistFadrDialog::Ok() {
  if (number_->text().isEmpty()) return;
  // "0,number": the number comes back as the request's second value
  const std::string text = "0," + ToCp932(number_->text());
  CoreRequestBlock.params.words[1] = 0;
  if (ExecGuiRequest(text.c_str(), ServiceAddress) != 0) return;
  frame_ = CoreRequestBlock.params.words[1];
  accept();
}

HistOffsetDialog::HistOffsetDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("HistOffsetDialog");
  setWindowTitle("ﾄﾚｰｽｵﾌｾｯﾄ設定");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  offset_ = AddEdit(this, form, "edit100", "ｵﾌｾｯﾄ(&O)");
  offset_->setText(QString::asprintf("0x%08X", static_cast<unsigned>(TraceOffset)));
  layout->addLayout(form);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &HistOffsetDialog::Ok);
  layout->addWidget(buttons);
}

void HistOffsetDialog::Ok() {
  if (offset_->text().isEmpty()) return;
  const std::string text = ToCp932(offset_->text());
  if (ExecGuiRequest(text.c_str(), ServiceTraceStartFrame) == 0) accept();
}

bool RunFrameJumpDialog(QWidget* owner, u32* frame) {
  HistFadrDialog dialog(owner);
  if (ExecDialog(&dialog) != QDialog::Accepted) return false;
  *frame = dialog.Frame();
  return true;
}

bool RunTraceOffsetDialog(QWidget* owner) {
  HistOffsetDialog dialog(owner);
  return ExecDialog(&dialog) == QDialog::Accepted;
}
