// The Memory window's address, data-entry and real-time RAM dialogs.
#include "frontend/dialogs/memory_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/events/realtime_monitor.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

namespace {
// Holds the address, successive-entry and real-time RAM dialogs, all built from combo boxes with
// histories owned by the caller. The first two have the core evaluate the address text through
// EvaluateAddressText and then hand the number to a callback, whose false answer keeps the dialog
// as it is. The real-time RAM dialog reuses the entry dialog's layout and history handling but
// overrides Ok to send a single command text.
QComboBox* AddCombo(QWidget* owner, QFormLayout* form, const char* name, const char* label, const QStringList& history) {
  auto* combo = new QComboBox(owner);
  combo->setObjectName(name);
  LoadComboHistoryShowingNewest(combo, history);
  auto* text = new QLabel(QString::fromUtf8(label), owner);
  text->setBuddy(combo);
  form->addRow(text, combo);
  return combo;
}

// The address text evaluated by the core (mode 4); false on an error (the
// status bar has it).
bool EvaluateAddressText(const QString& text, u32* address, u32* second) {
  // Kept in a named string because the request is given a pointer into it.
  const std::string bytes = ToCp932(text);
  // *second works both ways: its value on entry is placed in the request block, and the block's
  // value is read back on success. On an error neither output is touched.
  CoreRequestBlock.params.words[1] = *second;
  if (ExecGuiRequest(bytes.c_str(), ServiceAddress) != 0) return false;
  *address = CoreRequestBlock.params.words[0];
  *second = CoreRequestBlock.params.words[1];
  return true;
}
}  // namespace

// ---- address ------------------------------------------------------------------------------

MemAdrDialog::MemAdrDialog(QWidget* owner, QStringList* history, int columns, Apply apply)
    : QDialog(owner), history_(history), apply_(std::move(apply)) {
  setObjectName("MemAdrDialog");
  setWindowTitle("ｱﾄﾞﾚｽ指定");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  address_ = AddCombo(this, form, "combo100", "ｱﾄﾞﾚｽ(&A)", *history);
  columns_ = new QLineEdit(QString::number(columns), this);
  columns_->setObjectName("edit101");
  columns_->setMaxLength(ComboTextLimit);
  auto* label = new QLabel("表示列数(&C)", this);
  label->setBuddy(columns_);
  form->addRow(label, columns_);
  layout->addLayout(form);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::MemoryAddress);
  connect(buttons, &QDialogButtonBox::accepted, this, &MemAdrDialog::Ok);
  layout->addWidget(buttons);
}

// The history takes the address alone, without the column count.
void MemAdrDialog::Ok() {
  const QString address = AddComboHistory(address_, history_);
  QString text = address;
  const QString columns = columns_->text().trimmed();
  // Address "1000" and columns "16" are sent as "1000,16". With the columns box empty only the
  // address goes out, and the count passed to apply_ is 0 unless the core writes one.
  if (!columns.isEmpty()) text += "," + columns;
  u32 first = 0, count = 0;
  if (!EvaluateAddressText(text.left(ComboTextLimit), &first, &count)) return;
  if (apply_ && apply_(first, count)) accept();
}

// ---- successive entry ----------------------------------------------------------------------

MemEnterDialog::MemEnterDialog(QWidget* owner, const char* objectName, const char* caption, const char* addressLabel,
                               const char* dataLabel, QStringList* addressHistory, QStringList* dataHistory,
                               DialogHelp help)
    : QDialog(owner), addressHistory_(addressHistory), dataHistory_(dataHistory) {
  setObjectName(objectName);
  setWindowTitle(QString::fromUtf8(caption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  address_ = AddCombo(this, form, "combo100", addressLabel, *addressHistory);
  data_ = AddCombo(this, form, "combo102", dataLabel, *dataHistory);
  layout->addLayout(form);
  // The texts first offered count as already recorded, so OK on unchanged boxes adds nothing to
  // the histories.
  lastAddress_ = address_->currentText();
  lastData_ = data_->currentText();
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, help);
  // Ok is virtual, and the click comes after construction, so the real-time RAM dialog gets its
  // own version.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Ok(); });
  layout->addWidget(buttons);
}

MemEnterDialog::MemEnterDialog(QWidget* owner, QStringList* addressHistory, QStringList* dataHistory, Change change)
    : MemEnterDialog(owner, "MemEnterDialog", "ﾃﾞｰﾀ設定", "ｱﾄﾞﾚｽ(&A)", "ﾃﾞｰﾀ(&D)", addressHistory, dataHistory,
                     dialog_help::MemoryEntry) {
  // Assigned in the body because a delegating constructor cannot initialise members itself.
  change_ = std::move(change);
  data_->setFocus();
}

void MemEnterDialog::TakeHistories(QString* address, QString* data) {
  *address = address_->currentText().left(ComboTextLimit);
  *data = data_->currentText().left(ComboTextLimit);
  // A change in one box pushes both texts, so an address and its data are recorded together.
  if (*address != lastAddress_ || *data != lastData_) {
    PushComboHistory(addressHistory_, *address);
    PushComboHistory(dataHistory_, *data);
  }
  for (auto [combo, history] : {std::pair{address_, addressHistory_}, std::pair{data_, dataHistory_}}) {
    // Refilling the list replaces the edit text, so it is saved first and put back last.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(*history);
    combo->setEditText(text);
  }
}

// A failed evaluation or a refused change returns before the boxes move on, leaving the same
// address ready for another try.
void MemEnterDialog::Ok() {
  QString addressText, dataText;
  TakeHistories(&addressText, &dataText);
  u32 address = 0, unused = 0;
  if (!EvaluateAddressText(addressText, &address, &unused)) return;
  QString next, item;
  if (!change_ || !change_(address, dataText, &next, &item)) return;
  address_->setEditText(next);
  address_->lineEdit()->setCursorPosition(0);
  // the data stays for the next item, selected: typing replaces it
  data_->lineEdit()->selectAll();
  data_->setFocus();
  // Records what the boxes now show, so pressing OK repeatedly to write the same data at
  // successive addresses does not fill the histories.
  lastAddress_ = next;
  lastData_ = dataText;
}

// ---- real-time RAM -------------------------------------------------------------------------

MemRTDialog::MemRTDialog(QWidget* owner, QStringList* baseHistory, QStringList* timeHistory)
    : MemEnterDialog(owner, "MemRTDialog", "ﾘｱﾙﾀｲﾑRAM設定", "RTﾍﾞｰｽｱﾄﾞﾚｽ (&A)", "時間ﾃﾞｰﾀ mS (&D)", baseHistory,
                     timeHistory, dialog_help::RealtimeRam) {}

void MemRTDialog::Ok() {
  QString base, time;
  TakeHistories(&base, &time);
  // Noted before the request, so a retry with the same texts after a refusal does not push them
  // again.
  lastAddress_ = base;
  lastData_ = time;
  // Base "1000" and time "100" become "BASE=1000,TIME=100".
  const std::string text = ToCp932("BASE=" + base + ",TIME=" + time);
  if (ExecGuiRequest(text.c_str(), ServiceRealtimeRam) == 0) accept();
}

int RunRealtimeRamDialog(QWidget* owner, QStringList* baseHistory, QStringList* timeHistory) {
  char base[32], time[32];
  FormatRealtimeRamSettings(base, sizeof base, time, sizeof time);
  // The histories must be updated before the dialog is constructed, as its combo boxes are loaded
  // from them there.
  PushComboHistory(baseHistory, FromCp932(base));
  PushComboHistory(timeHistory, FromCp932(time));
  MemRTDialog dialog(owner, baseHistory, timeHistory);
  return ExecDialog(&dialog);
}
