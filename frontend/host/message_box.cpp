// The front end's message box on QMessageBox, or the test's hook.
#include "frontend/host/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "core/host/host_interface.h"

// Answers a box request in one of three ways, tried in order: the hook, the unattended log, and a
// modal QMessageBox. The first two return before any widget is made, so a run that uses them never
// waits for a person.
std::function<int(const BoxRecord&)> MessageBoxHook;

namespace {
// Unattended runs (KESTRAM_BOX_LOG names a file): every box is appended to
// the file and answered with its default button.
bool LogUnattendedBox(const QString& text, const QString& caption, BoxButtons buttons, int* answer) {
  const char* path = std::getenv("KESTRAM_BOX_LOG");
  // An empty value counts as unset, and the box is then shown.
  if (!path || !*path) return false;
  // If the file cannot be opened the entry is lost, but the box is still answered, so the run does
  // not stop.
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    std::fclose(f);
  }
  *answer = buttons == BoxButtons::OkCancelDefaultCancel ? HostAnswerCancel
            : buttons == BoxButtons::YesNo              ? HostAnswerYes
                                                        : HostAnswerOk;
  return true;
}
}  // namespace

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, BoxButtons buttons, BoxIcon icon) {
  if (MessageBoxHook) return MessageBoxHook(BoxRecord{text, caption, buttons, icon});
  // answer is written only when the call returns true, and is read only then.
  if (int answer; LogUnattendedBox(text, caption, buttons, &answer)) return answer;
  QMessageBox box(owner ? owner : QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
  // Indexed by BoxIcon's value, so the order must follow the enum: Exclamation is 2 and picks
  // Warning. A new icon needs its entry here.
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
  // Any result other than Ok, Yes or No is reported as Cancel.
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
