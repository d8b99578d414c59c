// The progress dialog and its calls from the core's progress display.
#include "frontend/dialogs/progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "core/console/progress_display.h"
#include "core/runtime/progress_state.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"

// Shows load progress in a modeless window driven by three functions that InstallProgressDialog
// hands to the core. Each update runs the event loop once, which is when a cancel can arrive.
// Cancelling only raises flags, one for the core and one for the front end; the window stays until
// CloseDialog. Meanwhile an application-wide event filter keeps input from other widgets.
std::function<void(TProgressDialog*, int)> ProgressShownHook;

namespace {
TProgressDialog* Dialog = nullptr;
bool Cancelled = false;

// Close is included so that the other windows cannot be closed during a load.
bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

bool OpenDialog(const char* fileName) {
  delete Dialog;
  // Drops a cancel from an earlier load that nobody has asked about.
  Cancelled = false;
  QString name = FromCp932(fileName);
  // Both separators are handled, so "C:\work\a.abs" shows as "a.abs". Splitting after the
  // conversion matters, since the second byte of a code page 932 character can equal a backslash.
  name = name.section('/', -1).section('\\', -1);
  Dialog = new TProgressDialog(name, MainFrame);
  Dialog->show();
  CenterOnMainWindow(Dialog);
  Dialog->activateWindow();
  QApplication::processEvents();
  return true;
}

void ShowDialogPercent(int percent) {
  if (!Dialog) return;
  Dialog->SetPercent(percent);
  // one turn of the event loop: the dialog repaints and hears Esc
  QApplication::processEvents();
  // Dialog is tested again because event handlers have just run and may have closed it.
  if (ProgressShownHook && Dialog) ProgressShownHook(Dialog, percent);
}

void CloseDialog() {
  // The global is cleared before the deletion, so code reached from the destructor finds no open
  // dialog.
  TProgressDialog* dialog = Dialog;
  Dialog = nullptr;
  delete dialog;
  // the dialog's close ends the display
  ProgressState = 0;
}
}  // namespace

TProgressDialog::TProgressDialog(const QString& fileName, QWidget* owner) : QDialog(owner) {
  setObjectName("ProgressDialog");
  setWindowTitle(fileName);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("progress101");
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setMinimumWidth(260);
  layout->addWidget(bar_);
  text_ = new QLabel("0 %", this);
  text_->setObjectName("text102");
  text_->setAlignment(Qt::AlignCenter);
  layout->addWidget(text_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText("ｷｬﾝｾﾙ");
  connect(buttons, &QDialogButtonBox::rejected, this, &TProgressDialog::reject);
  layout->addWidget(buttons);
  bar_->setFocus();
  // Installed on the application so that events for every window pass through eventFilter first;
  // the destructor takes it off again.
  qApp->installEventFilter(this);
}

TProgressDialog::~TProgressDialog() { qApp->removeEventFilter(this); }

// Only the bar is limited: 120 fills it, while the label reads "120 %" and Percent returns 100.
void TProgressDialog::SetPercent(int percent) {
  bar_->setValue(std::clamp(percent, 0, 100));
  text_->setText(QString("%1 %").arg(percent));
}

int TProgressDialog::Percent() const { return bar_->value(); }
QString TProgressDialog::PercentText() const { return text_->text(); }

void TProgressDialog::reject() {
  // the dialog stays until the load has stopped; the core sees the flag
  ProgressCancelled = 1;
  Cancelled = true;
}

// The close is refused and treated as a cancel, as the core may still send updates to this window.
void TProgressDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  reject();
}

bool TProgressDialog::eventFilter(QObject* object, QEvent* event) {
  // input meant for other windows is dropped while the load runs
  if (IsInputEvent(event->type()) && object->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(object);
    // Returning true swallows the event. This dialog and its children are let through, or the
    // Cancel button would be dead.
    if (widget != this && !isAncestorOf(widget)) return true;
  }
  return QDialog::eventFilter(object, event);
}

void InstallProgressDialog() { ProgressDialog = {OpenDialog, ShowDialogPercent, CloseDialog}; }

TProgressDialog* OpenProgressDialogWindow() { return Dialog; }

// Reading clears the flag, so a second call returns false until another cancel.
bool TakeProgressDialogCancelled() { return std::exchange(Cancelled, false); }
