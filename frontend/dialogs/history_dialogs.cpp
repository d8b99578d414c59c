// The frame-jump, trace-offset and trigger-events dialogs.
#include "frontend/dialogs/history_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/events/event_tables.h"
#include "core/events/trace_mode.h"
#include "core/run/break_commands.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/session/exec_gui_request.h"
#include "core/trace/trace_view.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/break_point_dialog.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

namespace {
// Builds three small dialogs over state the core holds. The jump and offset dialogs send their
// text to the core through ExecGuiRequest and close only when it answers 0, so a rejected entry
// stays on screen for correction. The trigger dialog works the other way:
// CurrentTraceEventSettings turns the core's trace event table into button indices, which the
// constructor shows. The Run functions at the end put each dialog on the stack and run it modally.
constexpr int kEditLimit = 29;  // a 30-byte buffer

// The dialog owns the edit, and the row's label text becomes a buddy label, so its & key moves the
// focus here.
QLineEdit* AddEdit(QDialog* dialog, QFormLayout* form, const char* name, const char* label) {
  auto* edit = new QLineEdit(dialog);
  edit->setObjectName(name);
  edit->setMaxLength(kEditLimit);
  edit->setMinimumWidth(180);
  form->addRow(label, edit);
  return edit;
}

// The radio groups of the trigger-events dialog: their buttons' ids and texts.
const RadioButtonText ModeButtons[] = {
    {"radio114", "ﾌﾘｰﾗﾝ(&F)"}, {"radio115", "ｻﾝﾌﾟﾙ(&S)"}, {"radio116", "ﾃﾞｨﾚｲﾄﾘｶﾞ(&D)"}};
// Positions matter here: CurrentTraceEventSettings picks a button by its index, so reordering a
// table means changing the numbers set there. The array lengths are also repeated as literals in
// the HistEventDialog constructor.
const RadioButtonText OptionButtons[] = {
    {"radio118", "なし(&N)"}, {"radio119", "ﾄﾚｰｽ停止(&S)"}, {"radio120", "実行停止(&B)"}};
const RadioButtonText ClockButtons[] = {{"radio122", "内部(&OE)"}, {"radio123", "外部(&E)"}};
// The trace status: the event's access, alone or with its data.
const RadioButtonText StatusButtons[] = {
    {"radio106", "ﾌｪｯﾁ(&X)"},       {"radio107", "ﾘｰﾄﾞ(&R)"},       {"radio108", "ﾗｲﾄ(&W)"},
    {"radio109", "ｱｸｾｽ(&A)"},       {"radio110", "ﾌｪｯﾁ+ﾃﾞｰﾀ(&1)"}, {"radio111", "ﾘｰﾄﾞ+ﾃﾞｰﾀ(&2)"},
    {"radio104", "ﾗｲﾄ+ﾃﾞｰﾀ(&3)"}, {"radio105", "ｱｸｾｽ+ﾃﾞｰﾀ(&4)"}};
// The status index of an event access (EX, R, W, RW).
int StatusOfAccess(u16 access) {
  // The results are positions in the first half of StatusButtons; the second half repeats the same
  // accesses in the same order with data, so adding 4 switches to that form.
  switch (access) {
    case EventAccessExecute: return 0;
    case EventAccessRead: return 1;
    case EventAccessWrite: return 2;
    case EventAccessReadWrite: return 3;
    default: return -1;
  }
}

}  // namespace

HistFadrDialog::HistFadrDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("HistFadrDialog");
  setWindowTitle("ﾌﾚｰﾑ番号へｼﾞｬﾝﾌﾟ");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  number_ = AddEdit(this, form, "edit100", "ﾌﾚｰﾑ番号(&F)");
  layout->addLayout(form);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::FrameJump);
  connect(buttons, &QDialogButtonBox::accepted, this, &HistFadrDialog::Ok);
  layout->addWidget(buttons);
}

// Each early return leaves the dialog open; an empty box is ignored without a message.
void HistFadrDialog::Ok() {
  if (number_->text().isEmpty()) return;
  // a frame number, as the window shows it: decimal digits alone
  const QString digits = number_->text().trimmed();
  // Starting from the trimmed text's emptiness makes a box holding only blanks an error, since the
  // loop would find no bad character in it.
  bool decimal = !digits.isEmpty();
  // The comparison with '0' and '9' admits ASCII digits alone; QChar::isDigit would also let
  // full-width digits through.
  for (QChar c : digits) decimal = decimal && c >= '0' && c <= '9';
  if (!decimal) {
    SetCoreStatus(kMsgBadData, StatusMessage);
    return;
  }
  // "0,number": the number comes back as the request's second value
  const std::string text = "0," + ToCp932(digits);
  // Cleared before the call so that a value left by an earlier request cannot be read back as the
  // frame number.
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
  // Eight padded hexadecimal digits, so an offset of 16 is offered as 0x00000010.
  offset_->setText(QString::asprintf("0x%08X", static_cast<unsigned>(TraceOffset)));
  offset_->selectAll();  // typing replaces the offset offered
  layout->addLayout(form);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::TraceOffset);
  connect(buttons, &QDialogButtonBox::accepted, this, &HistOffsetDialog::Ok);
  layout->addWidget(buttons);
}

// Unlike the frame number, the text goes to the core as typed, which leaves the judgement of its
// form to the request.
void HistOffsetDialog::Ok() {
  if (offset_->text().isEmpty()) return;
  const std::string text = ToCp932(offset_->text());
  if (ExecGuiRequest(text.c_str(), ServiceTraceStartFrame) == 0) accept();
}

TraceEventSettings CurrentTraceEventSettings() {
  TraceEventSettings s;
  s.delay = TraceDelayCount;
  // Stops at the first enabled event, and the capacity bounds the index even if the count is
  // larger. With no enabled event the defaults stay, apart from the delay.
  for (int i = 0; i < TraceEventCount && i < TraceEventCapacity; ++i) {
    const EventRecord& e = TraceEventTable[i];
    if (e.state != EventEnabled) continue;
    s.mode = 2;    // the event starts the delay
    s.option = 1;  // after which sampling stops
    const int status = StatusOfAccess(e.access);
    // A read event with data gives 1 + 4 = 5, the sixth status button. The -1 must bypass the
    // addition, or it would become 3 and check the read-write button.
    s.status = status < 0 ? -1 : status + ((e.kind & EventDataGiven) ? 4 : 0);
    // Starts as an empty string, so the copy below has a terminated text even if the formatting
    // writes nothing.
    char text[128] = "";
    RunAbortBracket([&] { FormatSymbolicAddress(text, sizeof text, e.address, 1); });
    s.address = text;
    break;
  }
  return s;
}

HistEventDialog::HistEventDialog(QWidget* owner, const TraceEventSettings& settings) : QDialog(owner) {
  setObjectName("HistEventDialog");
  setWindowTitle("ﾄﾘｶﾞｲﾍﾞﾝﾄ設定");
  auto* layout = new QVBoxLayout(this);
  auto* groups = new QGridLayout;
  groups->addWidget(MakeRadioGroup(this, "group113", "ﾄﾚｰｽﾓｰﾄﾞ(&M)", ModeButtons, 3, settings.mode, 1), 0, 0);
  groups->addWidget(MakeRadioGroup(this, "group117", "ﾄﾚｰｽｵﾌﾟｼｮﾝ(&O)", OptionButtons, 3, settings.option, 1), 0, 1);
  groups->addWidget(MakeRadioGroup(this, "group121", "ﾄﾚｰｽｸﾛｯｸ(&C)", ClockButtons, 2, settings.clock, 1), 0, 2);
  groups->addWidget(MakeRadioGroup(this, "group126", "ﾄﾚｰｽｽﾃｰﾀｽ(&S)", StatusButtons, 8, settings.status, 4), 1, 0, 1, 3);
  layout->addLayout(groups);
  auto* form = new QFormLayout;
  auto* address = new QComboBox(this);
  address->setObjectName("combo125");
  LoadComboHistory(address, BreakAddressHistory);
  // Set after the history is loaded, so the event's address is what the box shows, or nothing when
  // there is no event.
  address->setEditText(FromCp932(settings.address));
  form->addRow("ｱﾄﾞﾚｽ(&A)", address);
  auto* delay = AddEdit(this, form, "edit128", "ﾃﾞｨﾚｲｶｳﾝﾄ(&D)");
  delay->setText(QString::number(settings.delay));
  layout->addLayout(form);
  // the dialog only shows the settings: OK stays, Cancel closes
  layout->addWidget(MakeOkCancelButtons(this, dialog_help::TriggerEvents));
}

// The settings are read once, before the dialog opens; its result is dropped because nothing is to
// be applied.
void RunTriggerEventsDialog(QWidget* owner) {
  HistEventDialog dialog(owner, CurrentTraceEventSettings());
  ExecDialog(&dialog);
}

// After Cancel *frame keeps the caller's value.
bool RunFrameJumpDialog(QWidget* owner, u32* frame) {
  HistFadrDialog dialog(owner);
  if (ExecDialog(&dialog) != QDialog::Accepted) return false;
  *frame = dialog.Frame();
  return true;
}

// Nothing is handed back but the result, because Ok has already passed the offset to the core.
bool RunTraceOffsetDialog(QWidget* owner) {
  HistOffsetDialog dialog(owner);
  return ExecDialog(&dialog) == QDialog::Accepted;
}
