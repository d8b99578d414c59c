// The data windows' GUI test fixture.
#include "tests/frontend/support/demo_windows_support.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_client.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tcmd_window.h"
#include "frontend/windows/tks_window.h"
#include "frontend/windows/window_table.h"

// Runs the application on the demo program with chosen data windows open, types commands and
// answers dialogs from a queue. StartDemo prepares the files, the configuration and the project
// before Start reads them, then types "G main". Row is the base of the text readers: Rows collects
// it for each row, and Shows and CommandOutput search that list. Answer fills pendingAnswers,
// which the dialog hook uses up from the front; the hook is removed before the base class closes
// the program.
void DemoWindowsTest::TearDown() {
  DialogExecHook = nullptr;
  FrameTest::TearDown();
}

void DemoWindowsTest::StartDemo(const std::vector<int>& openKinds, const std::vector<std::string>& configLines) {
  for (const char* name : {"demo.elf", "demo.c", "crt0.S"})
    std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/" + name, dir + "/" + name);
  // With no lines given, the configuration that FrameTest::SetUp copied stays; otherwise it is
  // replaced whole.
  if (!configLines.empty()) {
    std::ofstream config(dir + "/kstdruvo.cfg", std::ios::trunc);
    for (const std::string& line : configLines) config << line << "\n";
  }
  std::vector<std::string> lines = StandardProject();
  // code and command on the left, the data windows stacked on the right
  int top = 0;
  // Each window is 150 high and starts where the last one ended: kinds {1, 3} put Memory at 0 to
  // 150 and Stack at 150 to 300. A kind outside 0 to 6 takes up no room.
  for (int kind : openKinds) {
    static const char* const Keys[] = {"Watch Window", "Memory Window", "Register Window", "Stack Window",
                                       "Local Window", "Back Trace Window", "Break Window"};
    if (kind < 0 || kind > 6) continue;
    for (std::string& line : lines)
      if (line.rfind(std::string(Keys[kind]) + "=", 0) == 0) line = LayoutLine(kind, 400, top, 780, top + 150, 0, 11);
    top += 150;
  }
  // Runs after the layout lines are set, so the test's edit has the last word.
  if (editProject) editProject(&lines);
  WriteProject(lines);
  ASSERT_EQ(Start({"-XC", "demo.elf"}), -1);
  TypeLine("G main");
  Tick(2);
}

std::string DemoWindowsTest::Row(TKSWindow* w, int row) {
  const int length = w->FetchRow(row);
  std::string text = FromCp932(std::string_view(RowTextBuffer, length)).toStdString();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> DemoWindowsTest::Rows(TKSWindow* w) {
  std::vector<std::string> rows;
  for (int r = 0; r < w->Rows(); ++r) rows.push_back(Row(w, r));
  return rows;
}

bool DemoWindowsTest::Shows(TKSWindow* w, const std::string& text) {
  for (const std::string& row : Rows(w))
    if (row.find(text) != std::string::npos) return true;
  return false;
}

std::string DemoWindowsTest::CommandOutput(const std::string& line) {
  auto* command = AsConsole(CommandWindow);
  TypeLine(line);
  std::vector<std::string> rows = Rows(command);
  std::string out;
  // the rows after the last one that holds the command line
  int from = -1;
  // The last match counts, as the same command may have been typed before. If no row holds it,
  // from stays -1, the next loop starts at 0 and fails r >= 1, and the output is empty.
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    if (rows[r].find(line) != std::string::npos) from = r;
  for (int r = from + 1; r >= 1 && r < static_cast<int>(rows.size()); ++r) out += rows[r] + "\n";
  return out;
}

void DemoWindowsTest::Focus(TKSWindow* w) {
  Frame()->Client()->setActiveSubWindow(w);
  // Set after the activation, which can itself move the focus.
  w->View()->setFocus();
  Settle();
}

void DemoWindowsTest::Answer(std::vector<std::function<int(QDialog*)>> answers) {
  pendingAnswers = std::move(answers);
  DialogExecHook = [this](QDialog* d) {
    dialogsSeen << d->windowTitle();
    if (pendingAnswers.empty()) return static_cast<int>(QDialog::Rejected);
    auto answer = pendingAnswers.front();
    // Taken off the queue before it runs, so that a dialog opened from within this answer gets the
    // next one. Once the queue is empty, dialogs are rejected, but their captions are still
    // recorded.
    pendingAnswers.erase(pendingAnswers.begin());
    return answer(d);
  };
}

std::function<int(QDialog*)> DemoWindowsTest::TypeAndOk(const char* control, const QString& text) {
  // control is captured as a bare pointer, so the string must live until the dialog runs; a
  // literal does.
  return [control, text](QDialog* d) {
    if (auto* combo = d->findChild<QComboBox*>(control))
      combo->setEditText(text);
    else if (auto* edit = d->findChild<QLineEdit*>(control))
      edit->setText(text);
    d->findChild<QPushButton*>("ok")->click();
    return d->result();
  };
}

std::function<int(QDialog*)> DemoWindowsTest::Cancel() {
  return [](QDialog* d) {
    d->findChild<QPushButton*>("cancel")->click();
    return d->result();
  };
}
