// The front end's message box on QMessageBox, or the test's hook.
#include "frontend/host/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "core/host/host_interface.h"

std::function<int(const BoxRecord&)> MessageBoxHook;

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, BoxButtons buttons, BoxIcon icon) {
  if (MessageBoxHook) return MessageBoxHook(BoxRecord{text, caption, buttons, icon});
  QMessageBox box(owner ? owner : QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
  static const QMessageBox::Icon Icons[] = {QMessageBox::NoIcon, QMessageBox::Critical, QMessageBox::Warning,
                                            QMessageBox::Information};
  box.setIcon(Icons[static_cast<int>(icon)]);
  switch (buttons) {
    case BoxButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case BoxButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case BoxButtons::OkCancelDefaultCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Cancel);
      break;
    case BoxButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return HostAnswerOk;
    case QMessageBox::Yes:
      return HostAnswerYes;
    case QMessageBox::No:
      return HostAnswerNo;
    default:
      return HostAnswerCancel;
  }
}
