// The address trigger, access break, access trigger and range trigger
// dialogs.
#include "frontend/dialogs/event_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "core/session/exec_gui_request.h"
#include "frontend/dialogs/break_point_dialog.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

// Turns the controls of four modal dialogs into one command text each and passes it to
// ExecGuiRequest; a result of 0 closes the dialog as accepted, and anything else leaves it open
// with its input. The forms are layered: a base form holds the address, the access form adds data
// and radio groups, and the range form adds an upper address and a condition. OK reaches the
// virtual Ok(), which stores the box texts in the history lists and has a static CommandTextOf
// build the command. The histories are globals, so dialogs sharing a list offer each other's
// entries.
QStringList EventDataHistory;
QStringList UpperAddressHistory;

namespace {
// The radio buttons of the status and size groups: control id, label and
// the word the command text takes.
struct Choice {
  int id;
  const char* label;
  const char* word;
};
// A row's position is the button's id in its group and the value carried by AccessChoice, so the
// order here must match the indexes used as defaults there.
constexpr Choice StatusChoices[] = {
    {103, "リード(&R)", "R "}, {104, "ライト(&W)", "W "}, {105, "アクセス(&C)", "RW"}};
// The blanks are part of the text sent: index 0 adds ",/  B" to the command.
constexpr Choice SizeChoices[] = {
    {107, "バイト(&B)", "  B"}, {108, "ワード(&O)", "  H "}, {109, "ロング(&L)", "  W"}, {110, "サイズなし(&N)", "ALL"}};
// The range conditions' words; the last condition has no address.
constexpr const char* ConditionWords[] = {" IN", "OUT", " LT", " GT", " NE", " EQ", " LE", " GE", nullptr};
// The closing nullptr is counted too, so this is 9 and covers the condition without a word.
constexpr int ConditionCount = static_cast<int>(std::size(ConditionWords));
constexpr int ConditionNames = 1027;  // the list's texts, strings 1027 to 1035
// Must stay the index of the nullptr entry in ConditionWords.
constexpr int NoAddressCondition = 8;


// ",data" when there is data, then ",/size" when a size is chosen.
std::string DataAndSize(const std::string& data, AccessChoice choice) {
  std::string text;
  // Cut before the test, so data that starts with a blank counts as no data and adds no comma.
  // Data "12 x" with size 0 gives ",12,/  B".
  const std::string d = CutAtBlank(data);
  if (!d.empty()) text += "," + d;
  if (choice.size >= 0 && choice.size < static_cast<int>(std::size(SizeChoices)))
    text += std::string(",/") + SizeChoices[choice.size].word;
  return text;
}

std::string StatusWord(AccessChoice choice) {
  // checkedId() gives -1 when no button is checked; the empty result lets the caller leave the
  // status out.
  if (choice.status < 0 || choice.status >= static_cast<int>(std::size(StatusChoices))) return {};
  return StatusChoices[choice.status].word;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& history) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  LoadComboHistoryShowingNewest(combo, history);
  combo->setMinimumContentsLength(20);
  return combo;
}

QButtonGroup* MakeGroup(QDialog* dialog, QLayout* into, const char* title, const Choice* choices, int count,
                        int checked) {
  auto* box = new QGroupBox(title, dialog);
  auto* layout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(dialog);
  for (int i = 0; i < count; ++i) {
    auto* radio = new QRadioButton(choices[i].label, box);
    radio->setObjectName(QString("radio%1").arg(choices[i].id));
    // The id is the index i, not the control id, so checkedId() can index the choice table
    // directly.
    group->addButton(radio, i);
    layout->addWidget(radio);
  }
  // button() returns null for an unknown id, so checked must be below count; the callers pass 2 of
  // 3 and 3 of 4.
  group->button(checked)->setChecked(true);
  into->addWidget(box);
  return group;
}

// Accepted comes only from an Ok() whose request returned 0, so giving up after a refused request
// returns false like a plain cancel.
bool Run(QDialog* dialog) { return ExecDialog(dialog) == QDialog::Accepted; }
}  // namespace

// ---- address trigger --------------------------------------------------------------------------

TV853TrgDlg::TV853TrgDlg(QWidget* owner, int) : QDialog(owner) {
  // No buttons are made here: the constructor that completes the form adds them last, which keeps
  // them at the bottom and connects OK once per dialog.
  auto* layout = new QVBoxLayout(this);
  form_ = new QFormLayout;
  address_ = MakeCombo(this, "combo100", BreakAddressHistory);
  form_->addRow("アドレス(&A):", address_);
  layout->addLayout(form_);
}

TV853TrgDlg::TV853TrgDlg(QWidget* owner) : TV853TrgDlg(owner, 0) {
  setObjectName("TV853TrgDlg");
  setWindowTitle("アドレストリガ設定");
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::AddressTrigger);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Ok(); });
  layout()->addWidget(buttons);
}

std::string TV853TrgDlg::CommandTextOf(const std::string& address) { return address + ",ex"; }

void TV853TrgDlg::Ok() {
  // The history is updated before the request runs, so this happens whatever its result.
  const std::string text = CommandTextOf(ToCp932(AddComboHistory(address_, &BreakAddressHistory)));
  if (ExecGuiRequest(text.c_str(), ServiceTrigger) == 0) accept();
}

// ---- access break and trigger -----------------------------------------------------------------

TV853ABrkDlg::TV853ABrkDlg(QWidget* owner) : TV853ABrkDlg(owner, dialog_help::AccessBreak) {}

TV853ABrkDlg::TV853ABrkDlg(QWidget* owner, DialogHelp help) : TV853TrgDlg(owner, 0) {
  setObjectName("TV853ABrkDlg");
  setWindowTitle(ResText(1024));
  data_ = MakeCombo(this, "combo101", EventDataHistory);
  form_->addRow("データ(&D):", data_);
  auto* groups = new QHBoxLayout;
  // The starting buttons, 2 and 3, are the same as AccessChoice's defaults.
  status_ = MakeGroup(this, groups, "ステータス(&S)", StatusChoices, static_cast<int>(std::size(StatusChoices)), 2);
  size_ = MakeGroup(this, groups, "サイズ(&Z)", SizeChoices, static_cast<int>(std::size(SizeChoices)), 3);
  // The cast relies on the base constructor having installed a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(groups);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, help);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Ok(); });
  layout->addWidget(buttons);
}

// Address "1000" without data and with the default choice gives "1000,RW,/ALL"; with data "12",
// status 0 and size 1 it gives "1000,R ,12,/  H ".
std::string TV853ABrkDlg::CommandTextOf(const std::string& address, const std::string& data, AccessChoice choice) {
  std::string text = CutAtBlank(address);
  const std::string status = StatusWord(choice);
  if (!status.empty()) text += "," + status;
  return text + DataAndSize(data, choice);
}

AccessChoice TV853ABrkDlg::Choice() const { return {status_->checkedId(), size_->checkedId()}; }

// The service passed by the shared Ok(); overriding this is enough to turn the same form into a
// trigger.
int TV853ABrkDlg::Mode() const { return ServiceHardwareBreak; }

void TV853ABrkDlg::Ok() {
  const std::string address = ToCp932(AddComboHistory(address_, &BreakAddressHistory));
  const std::string data = ToCp932(AddComboHistory(data_, &EventDataHistory));
  const std::string text = CommandTextOf(address, data, Choice());
  if (ExecGuiRequest(text.c_str(), Mode()) == 0) accept();
}

TV853ATrgDlg::TV853ATrgDlg(QWidget* owner) : TV853ABrkDlg(owner, dialog_help::AccessTrigger) {
  setObjectName("TV853ATrgDlg");
  setWindowTitle(ResText(1025));
}

int TV853ATrgDlg::Mode() const { return ServiceTrigger; }

// ---- range access trigger ---------------------------------------------------------------------

TV853STrgDlg::TV853STrgDlg(QWidget* owner) : TV853ABrkDlg(owner, dialog_help::RangeTrigger) {
  setObjectName("TV853STrgDlg");
  setWindowTitle(ResText(1026));
  form_->labelForField(address_)->setProperty("text", "下位ｱﾄﾞﾚｽ(&L):");
  upper_ = MakeCombo(this, "combo111", UpperAddressHistory);
  condition_ = new QComboBox(this);
  condition_->setObjectName("combo112");
  for (int n = 0; n < ConditionCount; ++n) condition_->addItem(ResText(ConditionNames + n));
  // Inserting at rows 1 and 2 puts both between the address and the data row, which the base
  // constructors have already added.
  form_->insertRow(1, "上位ｱﾄﾞﾚｽ(&I):", upper_);
  form_->insertRow(2, "アドレス範囲条件(&C):", condition_);
  if (QAbstractButton* longSize = size_->button(2)) longSize->setText("ロンク(&L)");
  connect(condition_, &QComboBox::currentIndexChanged, this, &TV853STrgDlg::SelectCondition);
  condition_->setCurrentIndex(0);
  // Called directly because the list already stands at 0 once it has items, so setCurrentIndex(0)
  // emits no signal and the boxes would keep their initial state.
  SelectCondition(0);
}

// Conditions 0 and 1 take both addresses, 2 to 7 the lower one alone, and 8 neither.
void TV853STrgDlg::SelectCondition(int condition) {
  address_->setEnabled(condition != NoAddressCondition);
  upper_->setEnabled(condition == 0 || condition == 1);
}

// With the default choice and no data, condition 0 with lower "1000" and an empty upper gives
// "1000~*,RW,/ALL,/ IN"; condition 5 gives "1000,RW,/ALL,/ EQ"; condition 8 gives ",RW,/ALL".
std::string TV853STrgDlg::CommandTextOf(int condition, const std::string& lower, const std::string& upper,
                                        const std::string& data, AccessChoice choice) {
  auto orAny = [](const std::string& a) { return a.empty() ? std::string("*") : CutAtBlank(a); };
  std::string text;
  if (condition == 0 || condition == 1)
    text = orAny(lower) + "~" + orAny(upper) + ",";
  else if (condition == NoAddressCondition)
    text = ",";
  else
    text = orAny(lower) + ",";
  // The comma before the status was already written by the branches above, even when there is no
  // address.
  text += StatusWord(choice);
  text += DataAndSize(data, choice);
  if (condition >= 0 && condition < ConditionCount && ConditionWords[condition])
    text += std::string(",/") + ConditionWords[condition];
  return text;
}

void TV853STrgDlg::Ok() {
  const int n = condition_->currentIndex();
  std::string lower, upper;
  // Only the boxes the condition uses are read, so text left in a disabled box reaches neither the
  // command nor its history.
  if (n != NoAddressCondition) lower = ToCp932(AddComboHistory(address_, &BreakAddressHistory));
  if (n == 0 || n == 1) upper = ToCp932(AddComboHistory(upper_, &UpperAddressHistory));
  const std::string data = ToCp932(AddComboHistory(data_, &EventDataHistory));
  const std::string text = CommandTextOf(n, lower, upper, data, Choice());
  // The service is named here because Mode() is not overridden in this class and would still give
  // the hardware break.
  if (ExecGuiRequest(text.c_str(), ServiceTrigger) == 0) accept();
}

bool RunAddressTriggerDialog(QWidget* owner) {
  TV853TrgDlg dialog(owner);
  return Run(&dialog);
}
bool RunAccessBreakDialog(QWidget* owner) {
  TV853ABrkDlg dialog(owner);
  return Run(&dialog);
}
bool RunAccessTriggerDialog(QWidget* owner) {
  TV853ATrgDlg dialog(owner);
  return Run(&dialog);
}
bool RunRangeTriggerDialog(QWidget* owner) {
  TV853STrgDlg dialog(owner);
  return Run(&dialog);
}
