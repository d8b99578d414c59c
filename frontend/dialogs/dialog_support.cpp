// Centring, histories and the modal run of the dialogs.
#include "frontend/dialogs/dialog_support.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

#include "frontend/app/ks_frame.h"
#include "frontend/host/qt_host_interface.h"

// Gives the dialogs a common way to be placed, run and filled. A dialog usually loads its combo
// boxes from a history when built, gets its buttons from MakeOkCancelButtons, and is run by
// ExecDialog, which centres it and hands over to ExecDialogInPlace. On OK, AddComboHistory stores
// the text for the next dialog. The histories are lists owned outside the dialogs, so they survive
// them.
QStringList ExpressionHistory;
std::function<int(QDialog*)> DialogExecHook;

// Does nothing without a main frame. The size is adjusted first because the centring depends on
// it: a frame at 100, 800 wide, and a dialog 300 wide give left = 350.
void CenterOnMainWindow(QWidget* dialog) {
  if (!MainFrame) return;
  dialog->adjustSize();
  const QRect frame = MainFrame->frameGeometry();
  const QSize size = dialog->frameGeometry().size();
  int left = frame.left() + (frame.width() - size.width()) / 2;
  int top = frame.top() + (frame.height() - size.height()) / 2;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    // Applied after the check for negative positions, so a dialog wider than the screen keeps its
    // right edge visible and loses its left.
    if (left + size.width() > s.width()) left = s.width() - size.width();
    if (top + size.height() > s.height()) top = s.height() - size.height();
  }
  dialog->move(left, top);
}

void PushComboHistory(QStringList* history, const QString& given) {
  const QString text = given.left(ComboTextLimit);
  // Removing the duplicate before trimming means that a repeated text only moves to the front and
  // does not push out the oldest entry. The loop then leaves at most 29 entries, making room for
  // the new one.
  history->removeAll(text);
  while (history->size() >= ComboHistoryLimit) history->removeLast();
  history->prepend(text);
}

QString AddComboHistory(QComboBox* combo, QStringList* history) {
  // Read before the box is cleared and refilled, since both change what its edit shows.
  const QString text = combo->currentText().left(ComboTextLimit);
  PushComboHistory(history, text);
  combo->clear();
  combo->addItems(*history);
  combo->setEditText(text);
  return text;
}

// Bytes are compared unsigned, so those of 0x80 and above count as text, not as negative values.
// "AB CD" gives "AB", and a leading blank gives an empty text.
std::string CutAtBlank(const std::string& text) {
  size_t n = 0;
  while (n < text.size() && static_cast<unsigned char>(text[n]) > 0x20) ++n;
  return text.substr(0, n);
}

void LoadComboHistory(QComboBox* combo, const QStringList& history) {
  // Has to come first: the box has no line edit until it is editable, and the calls below need
  // one.
  combo->setEditable(true);
  // the text is taken as typed: no inline completion from the history
  combo->setCompleter(nullptr);
  // Enter must not add the typed text to the list; AddComboHistory does that.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(history);
  // Adding items to an empty box selects the first one, so the edit is blanked afterwards.
  combo->setEditText(QString());
  combo->lineEdit()->setMaxLength(ComboTextLimit);
}

void LoadComboHistoryShowingNewest(QComboBox* combo, const QStringList& history) {
  LoadComboHistory(combo, history);
  if (!history.isEmpty()) SelectComboText(combo, history.front());
}

void SelectComboText(QComboBox* combo, const QString& text) {
  combo->setEditText(text);
  combo->lineEdit()->selectAll();
}

int ExecDialog(QDialog* dialog) {
  CenterOnMainWindow(dialog);
  return ExecDialogInPlace(dialog);
}

int ExecDialogInPlace(QDialog* dialog) {
  // modal to the main frame only: the help window stays usable
  dialog->setWindowModality(Qt::WindowModal);
  // The hook's return value stands in for the dialog's result, and exec() is not called.
  if (DialogExecHook) return DialogExecHook(dialog);
  return dialog->exec();
}

// The caller must connect the box's accepted signal, or OK does nothing. Help captures the keyword
// as a pointer, so its text must outlive the dialog; the constants in dialog_help are literals.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, DialogHelp help) {
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* ok = box->addButton("了解", QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  ok->setDefault(true);
  QPushButton* cancel = box->addButton("ｷｬﾝｾﾙ", QDialogButtonBox::RejectRole);
  cancel->setObjectName("cancel");
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QPushButton* button = box->addButton("ﾍﾙﾌﾟ(&H)", QDialogButtonBox::HelpRole);
  button->setObjectName("help");
  QObject::connect(button, &QPushButton::clicked, button, [help] {
    ShowHelpTopic(help.context, help.keyword ? QString::fromUtf8(help.keyword) : QString());
  });
  // F1 anywhere in the dialog is its Help
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
  // Goes through the button's click, so the key and the button share one handler.
  QObject::connect(f1, &QShortcut::activated, button, &QPushButton::click);
  return box;
}

// Button i gets id i and the cell i / columns, i % columns: with two columns button 4 sits in row
// 2, column 0. The column count must not be zero.
QGroupBox* MakeRadioGroup(QDialog* dialog, const char* name, const char* caption, const RadioButtonText* buttons,
                          int count, int checked, int columns) {
  auto* group = new QGroupBox(QString::fromUtf8(caption), dialog);
  group->setObjectName(name);
  auto* grid = new QGridLayout(group);
  auto* exclusive = new QButtonGroup(group);
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(buttons[i].text), group);
    button->setObjectName(buttons[i].name);
    exclusive->addButton(button, i);
    button->setChecked(i == checked);
    grid->addWidget(button, i / columns, i % columns);
  }
  return group;
}
