// The module dialog.
#include "frontend/dialogs/module_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/codeview/module_choice.h"
#include "core/runtime/front_end_protocol.h"
#include "debuginfo/store/source_modules.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/ks_list_box.h"
#include "frontend/host/qt_text.h"

// Shows the core's module list by source file name and writes the user's choice back into that
// same list. Rows are added in list order, one for each module, so a row number is also a position
// in the list. The dialog holds a reference, so the list must outlive it. RunModuleDialog and the
// constructor both preset "none chosen", which is what remains after Cancel.
ModuleDialog::ModuleDialog(QWidget* owner, ModuleChoiceList& list) : QDialog(owner), list_(list) {
  setObjectName("ModuleDialog");
  setWindowTitle("ﾓｼﾞｭｰﾙ");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("ﾓｼﾞｭｰﾙ名(&M)", this);
  box_ = new KSListBox(this);
  box_->setObjectName("list100");
  label->setBuddy(box_);
  layout->addWidget(label);
  layout->addWidget(box_);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::Module);
  connect(buttons, &QDialogButtonBox::accepted, this, &ModuleDialog::Ok);
  connect(box_, &QListWidget::itemDoubleClicked, this, &ModuleDialog::Ok);
  layout->addWidget(buttons);
  char name[CurrentSourceFileSize];
  for (u32 i = 0; i < list.count; ++i) {
    CopySourceFileName(static_cast<u16>(list.modules[i]), name, sizeof name);
    box_->addItem(FromCp932(name));
  }
  // A current position outside the list leaves the selection alone.
  if (list.current < list.count) box_->setCurrentRow(static_cast<int>(list.current));
  list.chosen = NoModuleChosen;
}

void ModuleDialog::Ok() {
  const int row = box_->currentRow();
  // The position is stored, not the module number: with modules 7 and 3, choosing the second row
  // gives 1. A row of -1, meaning no selection, is ruled out before the unsigned cast and leaves
  // "none chosen".
  if (row >= 0 && static_cast<u32>(row) < list_.count) list_.chosen = static_cast<u32>(row);
  accept();
}

void RunModuleDialog(RequestParams& params) {
  ModuleChoiceList* list = params.module.list;
  if (!list) return;
  // Set before the next check, so a caller with an empty list also finds "none chosen".
  list->chosen = NoModuleChosen;
  if (list->count == 0 || !list->modules) return;
  ModuleDialog dialog(MainFrame, *list);
  ExecDialog(&dialog);
}
