// The Qt implementation of the core's host interface.
#include "frontend/host/qt_host_interface.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTime>
#include <cstring>

#include "core/host/host_interface.h"
#include "frontend/app/program_directory.h"
#include "frontend/host/help_viewer.h"
#include "frontend/host/message_box.h"
#include "frontend/host/qt_text.h"

namespace {
// Gives the core its host services as plain functions, which InstallQtHostInterface enters in the
// HostInterface table. Text from the core is in code page 932 and is converted on the way in and
// out. Help and setup requests are passed on to ShowHelpTopic and StartSetupProgram, which
// front-end code can also call directly with Qt strings.
int QtMessageBox(const char* text, const char* title, u32 kind) {
  static const BoxButtons Buttons[] = {BoxButtons::Ok, BoxButtons::OkCancel, BoxButtons::YesNo};
  // Kinds 0, 1 and 2 pick from the table; a larger kind gets a plain Ok box instead of reading
  // past its end.
  BoxButtons buttons = kind < 3 ? Buttons[kind] : BoxButtons::Ok;
  return ShowMessageBox(nullptr, FromCp932(text), FromCp932(title), buttons, BoxIcon::Exclamation);
}

void QtBeep() { QApplication::beep(); }

u32 QtTickCount() {
  // The clock starts at the first call, so ticks count milliseconds from then and not from the
  // program's start.
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  // The 32-bit count wraps after about 49.7 days; unsigned differences between two ticks stay
  // right across one wrap.
  return static_cast<u32>(clock.elapsed());
}

// Runs from 0 to 86399999 and starts again at midnight, so a later reading can be the smaller one.
u32 QtTimeOfDay() { return static_cast<u32>(QTime::currentTime().msecsSinceStartOfDay()); }

void QtSetClipboard(const char* text) { QApplication::clipboard()->setText(FromCp932(text)); }

u32 QtGetClipboard(char* buffer, u32 size) {
  std::string text = ToCp932(QApplication::clipboard()->text());
  // size includes the closing zero and must be at least 1. With size 4, "ABCDE" is stored as "ABC"
  // and 3 is returned. The cut counts bytes, not characters.
  u32 n = static_cast<u32>(std::min<size_t>(text.size(), size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

void QtShowHelp(u32 context) { ShowHelpTopic(context); }

bool QtStartSetup(const char* arguments) { return StartSetupProgram(FromCp932(arguments)); }

// The setup program beside our own executable, found without regard to case.
QString FindSetupProgram() {
  QDir dir(QString::fromStdString(ProgramDirectory));
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Executable)) {
    QString name = info.fileName().toUpper();
    if (name == "KSTSETUP.EXE" || name == "KSTSETUP") return info.absoluteFilePath();
  }
  return QString();
}
bool SetupProgramFound() { return !FindSetupProgram().isEmpty(); }
}  // namespace

// Replacing this pointer changes only the answer about availability; StartSetupProgram searches
// the directory itself.
bool (*SetupProgramAvailable)() = SetupProgramFound;

void InstallQtHostInterface() {
  HostInterface.messageBox = QtMessageBox;
  HostInterface.beep = QtBeep;
  HostInterface.tickCount = QtTickCount;
  HostInterface.timeOfDay = QtTimeOfDay;
  HostInterface.setClipboardText = QtSetClipboard;
  HostInterface.getClipboardText = QtGetClipboard;
  HostInterface.showHelp = QtShowHelp;
  HostInterface.startSetupProgram = QtStartSetup;
}

void ShowHelpTopic(unsigned context, const QString& keyword) {
  // The program's own help set sits beside it; without it the box says so.
  if (THelpViewer* viewer = HelpViewer()) {
    if (context == 0)
      viewer->ShowKeyword(keyword.isNull() ? QString() : keyword);
    else
      viewer->ShowContext(context);
    return;
  }
  const QString path = HelpDirectory() + "contexts.txt";
  // A null keyword, the default, differs from an empty one: the first is reported as "context 0",
  // the second as an empty quoted keyword.
  QString what = keyword.isNull() ? QString("context %1").arg(context) : QString("keyword \"%1\"").arg(keyword);
  ShowMessageBox(nullptr, QString("Can't Open %1 (%2)").arg(path, what), "KESTRAM", BoxButtons::Ok,
                 BoxIcon::Information);
}

bool StartSetupProgram(const QString& arguments) {
  QString program = FindSetupProgram();
  if (program.isEmpty()) return false;
  // splitCommand keeps quoted parts together: a "b c" becomes two arguments. The result tells
  // whether the program started, not how it ended.
  return QProcess::startDetached(program, QProcess::splitCommand(arguments), QString::fromStdString(ProgramDirectory));
}
