// The tool-bar dialog, its lists and the buttons' icons.
#include "frontend/dialogs/tool_bar_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>

#include "core/console/text_screen.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/app/project.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_host_interface.h"
#include "frontend/host/qt_text.h"

namespace {
// Lets the user rearrange tool bar 1 and draws the icons of its commands. The dialog works on two
// list widgets, a fixed catalogue and the editable button list, and CmOk gathers the latter's ids
// into result_. The registered command then writes them with an end mark into the project's array
// and rebuilds the bar. Each row carries its command id under Qt::UserRole, which both the
// painting and the result rely on. The lists report focus, selection and Delete by signals, from
// which UpdateButtons decides what the push buttons allow.
constexpr int kRowHeight = 30;
constexpr int kFrameSize = 26;       // the button frame drawn behind a command's mark
constexpr int kSeparatorIndent = 15;
constexpr int kHelpContext = 1127;
constexpr int kMaxButtons = ToolBarButtonListSize - 1;  // the end mark takes the last slot

// Draws a row: a separator's name, or the button frame, the command's mark
// and its name; highlighted while selected.
class ToolRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The fixed height leaves 2 pixels above and below the 26-pixel button frame; only the width
  // comes from the base class.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
  }
  // Paints the whole row without the base class, so background, selection and focus frame must all
  // be drawn here.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->fillRect(option.rect, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    painter->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    const int id = index.data(Qt::UserRole).toInt();
    const QString name = index.data(Qt::DisplayRole).toString();
    if (id == ToolBarSeparator) {
      painter->drawText(option.rect.adjusted(kSeparatorIndent, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
    } else {
      const QRect frame(option.rect.left() + 2, option.rect.top() + 2, kFrameSize, kFrameSize);
      painter->drawPixmap(frame, ToolCommandIcon(id).pixmap(kFrameSize, kFrameSize));
      // The name starts 33 pixels in: a 2-pixel margin, the 26-pixel frame and a gap of 5.
      painter->drawText(option.rect.adjusted(kFrameSize + 2 + 5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
    }
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
      // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height,
      // so it is shrunk to stay inside the row.
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
  }
};

bool InCatalogue(int id) {
  for (int c : ToolBar1Choices)
    if (c == id) return true;
  return false;
}
}  // namespace

QString ToolListName(int id) {
  if (id == ToolBarSeparator) return JapaneseMessages ? "- ｾﾊﾟﾚｰﾀ -" : "- Separator -";
  return CommandButtonText(id);
}

QString ToolListDescription(int id) {
  if (id == ToolBarSeparator) return JapaneseMessages ? "ｾﾊﾟﾚｰﾀ" : "Separator";
  return CommandHint(id);
}

// Draws afresh at each call with the palette of that moment, so an icon already handed out keeps
// its old colours after a palette change. A separator's id gets the same fallback mark as an
// unknown one.
QIcon ToolCommandIcon(int id) {
  // a command outside the catalogue shows the first command's mark
  if (!InCatalogue(id) || id == ToolBarSeparator) id = ToolBar1Choices[1];
  QPixmap pixmap(kFrameSize, kFrameSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QPalette palette = QApplication::palette();
  // the raised button frame
  painter.fillRect(pixmap.rect(), palette.color(QPalette::Button));
  painter.setPen(palette.color(QPalette::Light));
  painter.drawLine(0, 0, kFrameSize - 1, 0);
  painter.drawLine(0, 0, 0, kFrameSize - 1);
  // Drawn after the light edges, so the dark lines own the top right and bottom left corners.
  painter.setPen(palette.color(QPalette::Dark));
  painter.drawLine(kFrameSize - 1, 0, kFrameSize - 1, kFrameSize - 1);
  painter.drawLine(0, kFrameSize - 1, kFrameSize - 1, kFrameSize - 1);
  // the mark: the first two characters of the command's list name
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(palette.color(QPalette::ButtonText));
  painter.drawText(QRect(2, 2, kFrameSize - 4, kFrameSize - 4), Qt::AlignCenter, CommandButtonText(id).left(2));
  return QIcon(pixmap);
}

// ---- the lists -------------------------------------------------------------------------------

TToolListBox::TToolListBox(int style, QWidget* parent) : KSListBox(parent), style_(style) {
  setObjectName(style == 0 ? "list101" : "list102");
  setItemDelegate(new ToolRowDelegate(this));
  setUniformItemSizes(true);
}

// The id is stored with the item because painting and the result read it from there, not from the
// text. A row below 0 or beyond count() appends.
void TToolListBox::InsertCommand(int row, int id) {
  auto* item = new QListWidgetItem(ToolListName(id));
  item->setData(Qt::UserRole, id);
  if (row < 0 || row > count())
    addItem(item);
  else
    insertItem(row, item);
}

// item() gives null for a row outside the list, so no selection (-1) yields ToolBarListEnd rather
// than a command.
int TToolListBox::CommandAt(int row) const {
  const QListWidgetItem* it = item(row);
  return it ? it->data(Qt::UserRole).toInt() : ToolBarListEnd;
}

// Returns the ids in row order without an end mark; whoever stores them must add it.
std::vector<int> TToolListBox::Commands() const {
  std::vector<int> ids;
  for (int i = 0; i < count(); ++i) ids.push_back(CommandAt(i));
  return ids;
}

// Turns Ctrl+G into Delete, so keyPressEvent has a single key to test for both.
int TToolListBox::TranslateKey(int key, Qt::KeyboardModifiers modifiers) const {
  if ((modifiers & Qt::ControlModifier) && key == Qt::Key_G) return Qt::Key_Delete;
  return KSListBox::TranslateKey(key, modifiers);
}

void TToolListBox::keyPressEvent(QKeyEvent* event) {
  if (TranslateKey(event->key(), event->modifiers()) == Qt::Key_Delete) {
    // Delete is consumed in both lists, but only a filled tool-bar list emits the signal. The row
    // is not removed here, as the dialog must also move the selection and refresh its push
    // buttons.
    if (style_ == 1 && count() > 0) emit DeleteKey();
    return;
  }
  KSListBox::keyPressEvent(event);
}

void TToolListBox::focusInEvent(QFocusEvent* event) {
  KSListBox::focusInEvent(event);
  emit FocusTaken(style_);
}

// ---- the dialog ------------------------------------------------------------------------------

TCustomDialog::TCustomDialog(QWidget* owner, const int* list, int size) : QDialog(owner) {
  setObjectName("TCustomDialog");
  setWindowTitle("ﾂｰﾙﾊﾞｰ設定");
  auto* grid = new QGridLayout(this);
  description_ = new QLabel(this);
  description_->setObjectName("text100");
  // Reserves two text lines, so a description that wraps once does not push the lists down.
  description_->setMinimumHeight(2 * description_->fontMetrics().height());
  description_->setWordWrap(true);
  grid->addWidget(description_, 0, 0, 1, 3);
  // the labels' letters take the keyboard to their lists (a label without
  // a buddy would show its "&")
  auto* catalogueLabel = new QLabel("ﾎﾞﾀﾝ(&B):", this);
  auto* buttonsLabel = new QLabel("ﾂｰﾙﾊﾞｰ(&T):", this);
  catalogueLabel->setObjectName("label101");
  buttonsLabel->setObjectName("label102");
  grid->addWidget(catalogueLabel, 1, 0);
  grid->addWidget(buttonsLabel, 1, 2);
  catalogue_ = new TToolListBox(0, this);
  buttons_ = new TToolListBox(1, this);
  catalogueLabel->setBuddy(catalogue_);
  buttonsLabel->setBuddy(buttons_);
  catalogue_->setMinimumSize(200, 8 * kRowHeight);
  buttons_->setMinimumSize(200, 8 * kRowHeight);
  grid->addWidget(catalogue_, 2, 0);
  grid->addWidget(buttons_, 2, 2);

  auto* middle = new QVBoxLayout;
  auto makeButton = [this, middle](const char* text, int id) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString("button%1").arg(id));
    // Push buttons in a QDialog are auto-default unless told otherwise; switched off, none of
    // these becomes the button that Enter presses.
    b->setAutoDefault(false);
    middle->addWidget(b);
    return b;
  };
  add_ = makeButton("追加(&A) ->", 104);
  delete_ = makeButton("<- 削除(&D)", 105);
  middle->addSpacing(10);
  up_ = makeButton("上へ(&U)", 106);
  down_ = makeButton("下へ(&N)", 107);
  middle->addSpacing(10);
  QPushButton* standard = makeButton("標準(&R)", 103);
  middle->addStretch(1);
  grid->addLayout(middle, 2, 1);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  box->button(QDialogButtonBox::Ok)->setText("了解");
  box->button(QDialogButtonBox::Ok)->setObjectName("button1");
  box->button(QDialogButtonBox::Cancel)->setText("ｷｬﾝｾﾙ");
  box->button(QDialogButtonBox::Help)->setText("ﾍﾙﾌﾟ(&H)");
  grid->addWidget(box, 3, 0, 1, 3);

  connect(add_, &QPushButton::clicked, this, &TCustomDialog::CmAdd);
  connect(delete_, &QPushButton::clicked, this, &TCustomDialog::CmDelete);
  connect(up_, &QPushButton::clicked, this, &TCustomDialog::CmUp);
  connect(down_, &QPushButton::clicked, this, &TCustomDialog::CmDown);
  connect(standard, &QPushButton::clicked, this, &TCustomDialog::CmDefault);
  connect(box, &QDialogButtonBox::accepted, this, &TCustomDialog::CmOk);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(box, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(kHelpContext); });
  // F1 clicks the Help button, so key and button take the same path through helpRequested.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, box->button(QDialogButtonBox::Help),
          &QAbstractButton::click);
  connect(buttons_, &TToolListBox::DeleteKey, this, &TCustomDialog::CmDelete);
  for (TToolListBox* l : {catalogue_, buttons_}) {
    connect(l, &TToolListBox::FocusTaken, this, [this](int style) { UpdateButtons(style); });
    // This also runs when code changes the row, and then passes the style of that list even if the
    // other has the focus. Methods that select a row therefore call UpdateButtons afterwards with
    // the style they want.
    connect(l, &QListWidget::currentRowChanged, this, [this, l] {
      Describe(l);
      UpdateButtons(l->Style());
    });
  }
  connect(catalogue_, &QListWidget::itemDoubleClicked, this, &TCustomDialog::CmAdd);

  for (int id : ToolBar1Choices) catalogue_->InsertCommand(-1, id);
  // Stops at the end mark or after size entries, whichever comes first, so a list without a mark
  // is not read beyond its end.
  for (int i = 0; i < size && list[i] != ToolBarListEnd; ++i) buttons_->InsertCommand(-1, list[i]);
  catalogue_->setCurrentRow(0);
  if (buttons_->count() > 0) buttons_->setCurrentRow(0);
  catalogue_->setFocus();
  // Selecting a row in buttons_ ran its handler, which set the push buttons and the description
  // for that list. These two calls return both to the catalogue, where the focus starts.
  UpdateButtons(0);
  Describe(catalogue_);
}

void TCustomDialog::Describe(const TToolListBox* list) {
  const int row = list->currentRow();
  description_->setText(row < 0 ? QString() : ToolListDescription(list->CommandAt(row)));
}

// Judges by the tool bar's list alone, whichever list has the focus. With style 1, three entries
// and row 0, Delete and Down are enabled and Up is not; with a single entry all three are off.
void TCustomDialog::UpdateButtons(int focusedStyle) {
  const int row = buttons_->currentRow();
  const bool selected = row >= 0;
  // the catalogue adds; the tool bar's list deletes and moves its selection
  const bool list = focusedStyle == 1;
  add_->setEnabled(!list);
  delete_->setEnabled(list && selected && buttons_->count() > 1);
  up_->setEnabled(list && selected && row > 0);
  down_->setEnabled(list && selected && row < buttons_->count() - 1);
}

void TCustomDialog::CmAdd() {
  const int from = catalogue_->currentRow();
  if (from < 0) return;
  if (buttons_->count() >= kMaxButtons) {
    QApplication::beep();  // the project file keeps at most 63 entries
    return;
  }
  const int id = catalogue_->CommandAt(from);
  const int row = buttons_->currentRow();
  // The new entry goes behind the selected one, or to the end without a selection: row 2 inserts
  // at 3. It is then selected itself, so repeated adds keep their order.
  const int at = row < 0 ? buttons_->count() : row + 1;
  buttons_->InsertCommand(at, id);
  buttons_->setCurrentRow(at);
  // setCurrentRow has just run the handler with style 1, which disables Add; style 0 enables it
  // again for the next command.
  UpdateButtons(0);
}

void TCustomDialog::CmDelete() {
  if (buttons_->count() <= 1) return;  // the last entry is never deleted
  const int row = buttons_->currentRow();
  if (row < 0) return;
  // takeItem hands ownership of the item to the caller, so it must be deleted here.
  delete buttons_->takeItem(row);
  // The selection stays in place or falls back to the new last row. Of four entries, deleting row
  // 1 selects the former row 2, and deleting row 3 selects row 2.
  buttons_->setCurrentRow(std::min(row, buttons_->count() - 1));
  UpdateButtons(1);
}

// Reinserts the same item, so its id and text go with it. The target counts rows after the
// removal: from 1 to 2 puts the item behind its former neighbour. Callers check the range first,
// as takeItem gives null for a missing row.
void TCustomDialog::Move(int from, int to) {
  QListWidgetItem* item = buttons_->takeItem(from);
  buttons_->insertItem(to, item);
  buttons_->setCurrentRow(to);
}

void TCustomDialog::CmUp() {
  const int row = buttons_->currentRow();
  if (row > 0) Move(row, row - 1);
  UpdateButtons(1);
}

void TCustomDialog::CmDown() {
  const int row = buttons_->currentRow();
  if (row >= 0 && row < buttons_->count() - 1) Move(row, row + 1);
  UpdateButtons(1);
}

// Replaces only the rows in the dialog; the project's list stays as it was until OK.
void TCustomDialog::CmDefault() {
  buttons_->clear();
  for (int id : ToolBar1Default) buttons_->InsertCommand(-1, id);
  buttons_->setCurrentRow(0);
  UpdateButtons(1);
}

void TCustomDialog::CmOk() {
  result_ = buttons_->Commands();
  // Neither the constructor nor CmDefault checks the limit, so this cut is what guarantees a free
  // slot for the end mark.
  if (static_cast<int>(result_.size()) > kMaxButtons) result_.resize(kMaxButtons);
  accept();
}

void RegisterToolBarDialog() {
  RegisterExternalCommand(CmToolBarSetup, [] {
    if (!MainFrame) return;
    i32* list = Project.settings.toolBarButtons;
    TCustomDialog dialog(MainFrame, list, ToolBarButtonListSize);
    CenterOnMainWindow(&dialog);
    if (ExecDialog(&dialog) != QDialog::Accepted) return;
    int n = 0;
    // CmOk returns at most kMaxButtons ids, so n ends no further than the last slot. Old ids
    // beyond the new end mark stay in the array, and the constructor's loop stops before them.
    for (int id : dialog.Result()) list[n++] = id;
    list[n] = ToolBarListEnd;
    if (MainFrame->App()) MainFrame->App()->RebuildToolBar1();
  });
}
