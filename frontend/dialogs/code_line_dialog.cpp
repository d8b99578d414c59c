// The line-number and address dialog of the code windows.
#include "frontend/dialogs/code_line_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/runtime/code_view_state.h"
#include "core/session/exec_gui_request.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

// Asks for a line number or an address and passes it to the core's go-to service. The view mode is
// read once, here, and settles the title, the label and the help topic together; Ok() sends the
// text unchanged in either mode.
CodeLineDialog::CodeLineDialog(QWidget* owner) : QDialog(owner) {
  const bool source = CodeViewMode == 2;
  setObjectName("CodeLineDialog");
  setWindowTitle(source ? "行番号指定" : "ｱﾄﾞﾚｽ指定");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(source ? "行番号(&L)" : "ｱﾄﾞﾚｽ(&A)", this);
  label->setObjectName("label100");
  edit_ = new QLineEdit(this);
  edit_->setObjectName("edit101");
  edit_->setMaxLength(ComboTextLimit);  // a 30-byte text
  // The buddy makes the label's Alt key move the focus to the edit.
  label->setBuddy(edit_);
  layout->addWidget(label);
  layout->addWidget(edit_);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, source ? dialog_help::CodeLine : dialog_help::CodeAddress);
  connect(buttons, &QDialogButtonBox::accepted, this, &CodeLineDialog::Ok);
  layout->addWidget(buttons);
}

// An empty text does nothing and leaves the dialog open, as does a request that returns non-zero,
// so the entry can be corrected.
void CodeLineDialog::Ok() {
  const std::string text = ToCp932(edit_->text());
  if (text.empty()) return;
  if (ExecGuiRequest(text.c_str(), ServiceGoTo) == 0) accept();
}
