// The colour dialog.
#include "frontend/dialogs/setup_color_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstring>

#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/project.h"
#include "frontend/dialogs/dialog_help.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/kmdi_child.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/window_table.h"

namespace {
// Edits window colours on a private copy of the project's layouts. A list row picks one colour
// slot, Select loads it into the three bars, BarMoved writes the bars back into the copy, and the
// preview repaints from there. Ok writes the copy to the project and repaints the windows, so
// cancelling changes nothing. List rows double as entry numbers: 2 * kind for a background, one
// more for the text, and the line-number entry last.
constexpr int kLineNumberEntry = 26;
constexpr int kBarPage = 16;
constexpr int kSampleLines = 5;

// The bars' keys as a scroll bar control takes them, whatever Qt's own
// direction: Left and Up one less, Right and Down one more, Page Up and
// Page Down a page, Home 0 and End 255. A bar with the focus shows its
// label in bold (the style draws no focus on a scroll bar).
class BarKeys : public QObject {
 public:
  using QObject::QObject;
  // The map holds bare pointers, so bar and label must live as long as the filter uses them; here
  // all three are children of the dialog.
  void Watch(QScrollBar* bar, QLabel* label) {
    labels_.insert(bar, label);
    bar->installEventFilter(this);
  }

 protected:
  // Returning true swallows the event before the scroll bar sees it, false lets it through. Focus
  // changes only restyle the label and pass on.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* bar = qobject_cast<QScrollBar*>(object);
    if (!bar) return false;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      if (QLabel* label = labels_.value(bar)) {
        QFont font = label->font();
        font.setBold(event->type() == QEvent::FocusIn);
        label->setFont(font);
      }
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    static const struct {
      int key;
      QAbstractSlider::SliderAction action;
    } Keys[] = {
        {Qt::Key_Left, QAbstractSlider::SliderSingleStepSub},  {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Right, QAbstractSlider::SliderSingleStepAdd}, {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},  {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Home, QAbstractSlider::SliderToMinimum},      {Qt::Key_End, QAbstractSlider::SliderToMaximum},
    };
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys on the keypad carry KeypadModifier, so that one is ignored. With Shift, Ctrl or
    // Alt held the key is left to the bar's own handling.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    for (const auto& k : Keys) {
      if (k.key != key->key()) continue;
      // triggerAction keeps the value inside the bar's range and emits valueChanged when it moves,
      // so a key press reaches BarMoved just as a drag does. With a page of 16, Page Down takes
      // 100 to 116 and 250 to 255.
      bar->triggerAction(k.action);
      return true;
    }
    return false;
  }

 private:
  QHash<QObject*, QLabel*> labels_;
};

// The preview: a caption bar with the product name and sample lines in the
// selected kind's colours, the third one inverted as the cursor line.
class ColourPreview : public QWidget {
 public:
  explicit ColourPreview(SetupColorDialog* dialog) : QWidget(dialog), dialog_(dialog) {
    setObjectName("preview104");
    setMinimumSize(260, 130);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    p.setFont(font);
    const QFontMetrics m(font);
    const int lineHeight = m.height();
    // One and a half text lines, rounded down: a line height of 15 gives 22.
    const int captionHeight = lineHeight * 3 / 2;
    const QString name = ResText(550);
    p.fillRect(0, 0, width(), captionHeight, palette().color(QPalette::Active, QPalette::Highlight));
    p.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    p.drawText(QRect(0, 0, width(), captionHeight), Qt::AlignCenter, name);
    // The colours are read from the dialog's copy at each repaint, so a call of update() is enough
    // after a change.
    const int kind = dialog_->SelectedKind();
    const QColor background = LayoutColour(dialog_->EntryColour(2 * kind));
    const QColor text = LayoutColour(dialog_->EntryColour(2 * kind + 1));
    const QColor number = LayoutColour(dialog_->EntryColour(kLineNumberEntry));
    const bool code = kind == KindCode;
    for (int i = 0; i < kSampleLines; ++i) {
      const int y = captionHeight + i * lineHeight;
      const bool inverted = i == 2;
      p.fillRect(0, y, width(), lineHeight, inverted ? text : background);
      int x = 0;
      if (code) {
        const QString prefix = QString::asprintf("%04d|", i + 1);
        p.setPen(inverted ? background : number);
        p.drawText(x, y + m.ascent(), prefix);
        x += m.horizontalAdvance(prefix);
      }
      p.setPen(inverted ? background : text);
      // Line i starts i blanks further right, after the number prefix if there is one; the fifth
      // line is four blanks in.
      p.drawText(x + m.horizontalAdvance(' ') * i, y + m.ascent(), name);
    }
  }

 private:
  SetupColorDialog* dialog_;
};
}  // namespace

SetupColorDialog::SetupColorDialog(QWidget* owner, int activeKind) : QDialog(owner) {
  setObjectName("SetupColorDialog");
  setWindowTitle("色設定");
  // Copies as many records as copy_ holds; Ok writes back the same number of bytes.
  std::memcpy(copy_, Project.settings.layouts, sizeof copy_);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* listLabel = new QLabel("ｳｲﾝﾄﾞｳ(&W)", this);
  list_ = new QListWidget(this);
  list_->setObjectName("list103");
  listLabel->setBuddy(list_);
  // Two rows per kind, background first, keep the row number equal to the entry number. The row
  // added after the loop is entry 26 only while KindCode is 12, as kinds 0 to 12 fill rows 0 to
  // 25.
  for (int k = 0; k <= KindCode; ++k) {
    list_->addItem(ResText(600 + k));
    list_->addItem(ResText(551 + k));
  }
  list_->addItem(ResText(564));
  grid->addWidget(listLabel, 0, 0);
  grid->addWidget(list_, 1, 0, 4, 1);
  static const char* const BarLabels[] = {"(&R)", "(&G)", "(&B)"};
  auto* barKeys = new BarKeys(this);
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(BarLabels[i], this);
    bars_[i] = new QScrollBar(Qt::Horizontal, this);
    bars_[i]->setObjectName(QString("scroll%1").arg(100 + i));
    bars_[i]->setRange(0, 255);
    bars_[i]->setSingleStep(1);
    bars_[i]->setPageStep(kBarPage);
    bars_[i]->setMinimumWidth(200);
    // reached by its letter and by Tab; the arrow and page keys move it
    bars_[i]->setFocusPolicy(Qt::StrongFocus);
    barKeys->Watch(bars_[i], label);
    label->setBuddy(bars_[i]);
    grid->addWidget(label, i, 1);
    grid->addWidget(bars_[i], i, 2);
    connect(bars_[i], &QScrollBar::valueChanged, this, &SetupColorDialog::BarMoved);
  }
  auto* previewLabel = new QLabel("表示例", this);
  preview_ = new ColourPreview(this);
  grid->addWidget(previewLabel, 3, 1);
  grid->addWidget(preview_, 4, 1, 1, 2);
  layout->addLayout(grid);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, dialog_help::Colours);
  connect(buttons, &QDialogButtonBox::accepted, this, &SetupColorDialog::Ok);
  layout->addWidget(buttons);
  // Connected once the bars and the preview exist, because Select uses both; the setCurrentRow
  // below then loads the first colour through it.
  connect(list_, &QListWidget::currentRowChanged, this, &SetupColorDialog::Select);
  const int kind = activeKind == KindCode1 ? KindCode : activeKind;
  // KindCode1 has no rows of its own and opens on those of KindCode. Kind 5 selects row 10, its
  // background; a kind outside the list selects row 0.
  list_->setCurrentRow(kind >= 0 && kind <= KindCode ? 2 * kind : 0);
}

// Finds the field of copy_ that an entry stands for, or null outside the list, such as row -1 for
// no selection. Entry 7 is odd and 7 / 2 is 3, so it gives copy_[3].text.
u32* SetupColorDialog::Slot(int entry) {
  if (entry == kLineNumberEntry) return &copy_[KindCode].lineNumber;
  if (entry < 0 || entry >= kLineNumberEntry) return nullptr;
  WindowLayoutRecord& r = copy_[entry / 2];
  return entry % 2 ? &r.text : &r.background;
}

// Follows the same mapping as Slot for const callers, but reads 0 where Slot gives null. The two
// must change together.
u32 SetupColorDialog::EntryColour(int entry) const {
  if (entry == kLineNumberEntry) return copy_[KindCode].lineNumber;
  if (entry < 0 || entry >= kLineNumberEntry) return 0;
  const WindowLayoutRecord& r = copy_[entry / 2];
  return entry % 2 ? r.text : r.background;
}

// Halving entry 26 would give 13, so the line-number entry is mapped to KindCode by hand. No
// selection (-1) counts as entry 0.
int SetupColorDialog::SelectedKind() const {
  const int entry = list_->currentRow();
  return entry == kLineNumberEntry ? KindCode : std::max(entry, 0) / 2;
}

void SetupColorDialog::Select(int entry) {
  const u32* slot = Slot(entry);
  if (!slot) return;
  // Each setValue may emit valueChanged at once, and BarMoved would then store a mix of new and
  // old bars into the slot being read. The flag holds it off until all three are loaded.
  loading_ = true;
  // Bar 0 takes the lowest byte: 0x00336699 sets the bars to 153, 102 and 51.
  for (int i = 0; i < 3; ++i) bars_[i]->setValue(static_cast<int>((*slot >> (8 * i)) & 0xFF));
  loading_ = false;
  preview_->update();
}

void SetupColorDialog::BarMoved() {
  if (loading_) return;
  // The whole value is rebuilt from the bars, so the top byte becomes 0: bars at 1, 2 and 3 store
  // 0x00030201.
  u32* slot = Slot(list_->currentRow());
  if (!slot) return;
  *slot = static_cast<u32>(bars_[0]->value()) | static_cast<u32>(bars_[1]->value()) << 8 |
          static_cast<u32>(bars_[2]->value()) << 16;
  preview_->update();
}

void SetupColorDialog::Ok() {
  if (SelectedKind() == KindCode) {
    // the second code window follows the first; the History and command
    // windows take its line-number colour
    copy_[KindCode1].background = copy_[KindCode].background;
    copy_[KindCode1].text = copy_[KindCode].text;
    copy_[KindCode1].lineNumber = copy_[KindCode].lineNumber;
    copy_[KindHistory].lineNumber = copy_[KindCode].lineNumber;
    copy_[KindCommand].lineNumber = copy_[KindCode].lineNumber;
  }
  std::memcpy(Project.settings.layouts, copy_, sizeof copy_);
  for (int k = 0; k < WindowKindCount; ++k)
    if (KMDIChild* w = WindowOfKind(k)) {
      w->update();
      // findChildren searches the whole subtree, so views nested inside a window are repainted
      // too.
      for (QWidget* child : w->findChildren<QWidget*>()) child->update();
    }
  accept();
}

void RegisterColorDialog() {
  RegisterExternalCommand(CmColour, [] {
    // Built anew for each command, so it starts from the project's present colours and the kind
    // active at that moment.
    SetupColorDialog dialog(MainFrame, CurrentWindowKind);
    ExecDialog(&dialog);
  });
}
