// The I/O pane's value editor.
#include "frontend/windows/tio_value_editor.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/host/host_interface.h"
#include "frontend/dialogs/dialog_support.h"

// Builds and runs a one-line editor whose result counts only if the caller's check takes it. The
// constructor fills the whole rectangle with the edit and adds two zero-sized buttons, so they can
// be clicked by code but not seen. Keys reach eventFilter before the edit; Enter leads to accept,
// which closes the dialog only after check_ returns true.
IOinputDialog::IOinputDialog(QWidget* pane, const QRect& screenRect, const QString& text, int limit,
                             std::function<bool(const QString&)> accept)
    : QDialog(pane, Qt::Popup | Qt::FramelessWindowHint), check_(std::move(accept)) {
  setGeometry(screenRect);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("edit");
  edit_->setFont(pane->font());
  edit_->setGeometry(0, 0, screenRect.width(), screenRect.height());
  // A limit of 17 is kept, 0 becomes 1 and 201 becomes 100.
  edit_->setMaxLength(std::clamp(limit, 1, CheckedTextLimit));
  edit_->setText(text);
  edit_->selectAll();
  edit_->installEventFilter(this);
  // the default button takes Enter; tests press it by name
  auto* ok = new QPushButton(this);
  ok->setObjectName("ok");
  ok->setDefault(true);
  ok->setGeometry(0, 0, 0, 0);
  ok->setFocusPolicy(Qt::NoFocus);
  connect(ok, &QPushButton::clicked, this, &IOinputDialog::accept);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName("cancel");
  cancel->setGeometry(0, 0, 0, 0);
  cancel->setFocusPolicy(Qt::NoFocus);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // typing goes to the text at once
  setFocusProxy(edit_);
  edit_->setFocus();
}

// It stays over the edited cells: never centred on the frame.
bool IOinputDialog::Run() { return ExecDialogInPlace(this) == QDialog::Accepted; }

void IOinputDialog::accept() {
  const QString text = edit_->text().left(CheckedTextLimit);
  // With no check set, each text is refused.
  if (!check_ || !check_(text)) {
    if (HostInterface.beep) HostInterface.beep();
    return;
  }
  QDialog::accept();
}

bool IOinputDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Up and Down cancel just as Esc does, since a single line has no use for them.
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      reject();
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      accept();
      // Returning true keeps Enter from also reaching the default button, so accept runs once.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
