// The command-history and symbol-extension dialog.
#include "frontend/dialogs/hist_sym_ext_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QVBoxLayout>
#include <cstring>

#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/ks_list_box.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tks_window.h"

namespace {
// Lists the candidates supplied by the core and returns the chosen one through the core's buffer.
// The constructor resumes the core once per candidate and keeps the raw bytes beside the shown
// text, so a list row is also an index into candidates_. Finish must follow with the dialog's
// result, as it either writes the choice or clears the buffer pointer.
constexpr size_t kChoiceLimit = 255;
// Bounds the scan for the closing zero; a longer candidate is cut here.
constexpr size_t kCandidateLimit = 1024;
}  // namespace

HistSymExtDialog::HistSymExtDialog(QWidget* owner, RequestParams& params)
    : QDialog(owner), params_(params), history_(params.choice.historyLines != 0) {
  setObjectName("HistSymExtDialog");
  setWindowTitle(history_ ? "ｺﾏﾝﾄﾞ履歴" : "ｼﾝﾎﾞﾙ拡張");
  auto* layout = new QVBoxLayout(this);
  list_ = new KSListBox(this);
  list_->setObjectName("list100");
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(list_);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, history_ ? dialog_help::CommandHistory : dialog_help::SymbolExtension);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);

  const u32 count = params.choice.count;
  for (u32 i = 0; i < count && params.choice.buffer; ++i) {
    if (!EnterInterpreter()) break;
    // Read again after each resume, from the shared request block; a null pointer ends the list
    // early.
    const char* text = CoreRequestBlock.params.choice.buffer;
    if (!text) break;
    candidates_.emplace_back(text, strnlen(text, kCandidateLimit));
    QString shown = FromCp932(candidates_.back());
    // Numbers count down to 1 at the last row: with count 3 the rows start "  3: ", "  2: " and "
    // 1: ".
    if (history_) shown = QString("%1: %2").arg(count - i, 3).arg(shown);
    list_->addItem(shown);
  }
  // History opens on its last row, symbols on the first.
  if (list_->count() > 0) list_->setCurrentRow(history_ ? list_->count() - 1 : 0);
}

void HistSymExtDialog::Finish(int result) {
  const int row = list_->currentRow();
  char* buffer = params_.choice.buffer;
  // currentRow() is -1 when the list is empty, so accepting an empty list counts as Cancel.
  if (result != QDialog::Accepted || row < 0 || row >= static_cast<int>(candidates_.size()) || !buffer) {
    params_.choice.buffer = nullptr;
    return;
  }
  // the history's candidates are the lines themselves: the shown number
  // is only the list's
  const std::string& chosen = candidates_[static_cast<size_t>(row)];
  // The buffer needs room for 256 bytes, 255 of text and the closing zero.
  const size_t n = std::min(chosen.size(), kChoiceLimit);
  std::memcpy(buffer, chosen.data(), n);
  buffer[n] = 0;
}

void RunChoiceDialog(QWidget* owner, RequestParams& params) {
  HistSymExtDialog dialog(owner, params);
  dialog.Finish(ExecDialog(&dialog));
  KeySlots.modifiers = ModifierBits();
}
