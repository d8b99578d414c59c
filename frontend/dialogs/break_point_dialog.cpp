// The break-point dialog.
#include "frontend/dialogs/break_point_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/console/text_screen.h"
#include "core/session/exec_gui_request.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

// Collects an address, a pass count and an optional command, joins them into one code page 932
// line and sends it to the core as a break-point request. Ok() drives this: it records the address
// in the history, builds the line with CommandTextOf and closes the dialog when the request
// returns 0. The history is a global, so it outlasts each dialog and fills the next one's address
// box.
QStringList BreakAddressHistory;

namespace {
// the texts the boxes' buffers hold (30 and 127 bytes with their ends)
constexpr int kPassLimit = ComboTextLimit;
constexpr int kCommandLimit = 126;
constexpr size_t kTextLimit = 127;
}  // namespace

BreakPointDialog::BreakPointDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("BreakPointDialog");
  setWindowTitle("ﾌﾞﾚｰｸﾎﾟｲﾝﾄの設定");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  address_ = new QComboBox(this);
  address_->setObjectName("combo100");
  LoadComboHistory(address_, BreakAddressHistory);
  pass_ = new QLineEdit("1", this);
  pass_->setObjectName("edit101");
  pass_->setMaxLength(kPassLimit);
  command_ = new QLineEdit(this);
  command_->setObjectName("edit102");
  command_->setMaxLength(kCommandLimit);
  form->addRow("ｱﾄﾞﾚｽ(&A)", address_);
  form->addRow("ﾊﾟｽｶｳﾝﾄ(&P)", pass_);
  form->addRow("ｺﾏﾝﾄﾞ(&M)", command_);
  layout->addLayout(form);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::BreakPoint);
  connect(buttons, &QDialogButtonBox::accepted, this, &BreakPointDialog::Ok);
  layout->addWidget(buttons);
}

// The command's comma is added only with a command: address 1000 and pass 1 give "1000,1". The
// limit of 127 counts bytes, so the arguments must already be converted.
std::string BreakPointDialog::CommandTextOf(const std::string& address, const std::string& pass,
                                            const std::string& command) {
  std::string text = address + "," + pass;
  if (!command.empty()) text += "," + command;
  if (text.size() <= kTextLimit) return text;
  // cut without splitting a double-byte character
  size_t n = 0;
  while (n < text.size()) {
    const size_t next = n + (IsLeadByte(static_cast<u8>(text[n])) ? 2 : 1);
    // A double-byte character starting at byte 126 would end at 128, so the text is cut to 126
    // bytes. Text that gets here is longer than the limit, so the resize can only shorten it.
    if (next > kTextLimit) break;
    n = next;
  }
  text.resize(n);
  return text;
}

// The address enters the history before the request is made, so a refused one can still be picked
// again. On a non-zero result the dialog stays open with its entries.
void BreakPointDialog::Ok() {
  const std::string address = ToCp932(AddComboHistory(address_, &BreakAddressHistory));
  const std::string text = CommandTextOf(address, ToCp932(pass_->text()), ToCp932(command_->text()));
  if (ExecGuiRequest(text.c_str(), ServiceBreakPoint) == 0) accept();
}

bool RunBreakPointDialog(QWidget* owner) {
  BreakPointDialog dialog(owner);
  return ExecDialog(&dialog) == QDialog::Accepted;
}
