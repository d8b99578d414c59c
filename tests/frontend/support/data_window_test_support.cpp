// The data-window GUI tests' fixture.
#include "tests/frontend/support/data_window_test_support.h"

#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/host/host_interface.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tmain_window.h"
#include "frontend/windows/tsub_window.h"
#include "frontend/windows/window_table.h"

namespace {
// Starts the application on a copy of the demo program and reads its windows back as UTF-8 text.
// StartDemo copies the demo's files, writes the project and only then starts the program, which is
// ticked three times before the test goes on. The row readers share one path: FetchRow leaves a
// row in the global RowTextBuffer and returns its length, so the text is copied out before the
// next fetch. Current lets the plain function CountBeep reach the running test.
DataWindowTest* Current = nullptr;
void CountBeep() {
  if (Current) ++Current->beeps;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
  return s;
}
}  // namespace

void DataWindowTest::SetUp() {
  FrameTest::SetUp();
  Current = this;
}

// The hook goes first because it may hold this test and its captures. Current is cleared last, so
// a beep while the program closes is still counted.
void DataWindowTest::TearDown() {
  DialogExecHook = nullptr;
  InspectCloseHold = 0;
  FrameTest::TearDown();
  Current = nullptr;
}

void DataWindowTest::StartDemo() {
  std::vector<std::string> lines = StandardProject();
  // code, command, Register, Stack, Back Trace and Break open
  lines[1 + KindRegister] = LayoutLine(KindRegister, 760, 0, 1060, 620, 0, 8);
  lines[1 + KindStack] = LayoutLine(KindStack, 1060, 0, 1380, 250, 0, 7);
  lines[1 + KindBackTrace] = LayoutLine(KindBackTrace, 1060, 250, 1380, 450, 0, 6);
  lines[1 + KindBreak] = LayoutLine(KindBreak, 0, 450, 760, 620, 0, 5);
  lines[1 + KindCommand] = LayoutLine(KindCommand, 0, 200, 760, 450, 0, 12);
  lines[1 + KindCode] = LayoutLine(KindCode, 0, 0, 760, 200, 0, 13);
  // The frame and client lines are widened as well, since the windows on the right reach to 1380.
  lines[1 + 14] = LayoutLine(14, 0, 0, 1400, 760, 0, 0, 0);
  lines[1 + 15] = LayoutLine(15, 0, 0, 1390, 640, 0, 0, 0);
  StartDemo(lines);
}

void DataWindowTest::StartDemo(const std::vector<std::string>& project) {
  for (const char* name : {"demo.elf", "demo.c", "crt0.S", "init.mcr"})
    std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/" + name, dir + "/" + name);
  WriteProject(project);
  ASSERT_EQ(Start({"-XC", "demo.elf"}), -1);
  HostInterface.beep = CountBeep;
  Tick(3);
}

TSubWindow* DataWindowTest::Window(int kind) const { return AsSubWindow(WindowOfKind(kind)); }

std::vector<std::string> DataWindowTest::Rows(TSubWindow* w) {
  std::vector<std::string> rows;
  for (int r = 0; r < w->Rows(); ++r) {
    const int length = w->FetchRow(r);
    rows.push_back(Trimmed(FromCp932(std::string_view(RowTextBuffer, static_cast<size_t>(length))).toStdString()));
  }
  return rows;
}

std::string DataWindowTest::Line(TSubWindow* w, uint64_t n) {
  char text[1024];
  w->GetLine(-1, n, text, sizeof text);
  return Trimmed(FromCp932(text).toStdString());
}

std::vector<std::string> DataWindowTest::CommandRows() const {
  std::vector<std::string> rows;
  TMainWindow* w = AsConsole(CommandWindow);
  // Without a command window the list is empty, and CommandShows then answers false.
  if (!w) return rows;
  for (int r = 0; r < w->Rows(); ++r) {
    const int length = w->FetchRow(r);
    rows.push_back(Trimmed(FromCp932(std::string_view(RowTextBuffer, static_cast<size_t>(length))).toStdString()));
  }
  return rows;
}

bool DataWindowTest::CommandShows(const std::string& text) const {
  for (const std::string& row : CommandRows())
    if (row.find(text) != std::string::npos) return true;
  return false;
}

void DataWindowTest::Activate(TSubWindow* w) {
  MdiClient->setActiveSubWindow(w);
  Settle();
}

void DataWindowTest::Key(TSubWindow* w, int key, Qt::KeyboardModifiers mods) {
  QTest::keyClick(w->View(), static_cast<Qt::Key>(key), mods);
}

void DataWindowTest::Serve() {
  // Posted events run first, the ticks then give the core its turn, and the last Settle runs what
  // the ticks posted.
  Settle();
  Tick(2);
  Settle();
}

void DataWindowTest::AnswerDialog(std::function<void(QDialog*)> fill) {
  // The hook stays until it is replaced or TearDown clears it, so later dialogs get the same
  // answer. It outlives this call, hence fill is captured by value.
  DialogExecHook = [this, fill](QDialog* dialog) {
    ++dialogs;
    fill(dialog);
    if (auto* ok = dialog->findChild<QPushButton*>("ok")) ok->click();
    return dialog->result();
  };
}

TMainWindow* DataWindowTest::Code() { return AsConsole(WindowOfKind(KindCode)); }

std::vector<std::string> DataWindowTest::CodeRows() {
  std::vector<std::string> rows;
  for (int r = 0; r < Code()->Rows(); ++r) {
    const int length = Code()->FetchRow(r);
    // Trailing blanks are kept here, unlike in Rows.
    rows.push_back(FromCp932(std::string_view(RowTextBuffer, static_cast<size_t>(length))).toStdString());
  }
  return rows;
}

int DataWindowTest::PcRow() {
  for (int r = 0; r < Code()->Rows(); ++r) {
    // Called for its side effect: it also fills RowAttrBuffer, whose entry 9 tells the row with
    // the PC fill. The first match wins.
    Code()->FetchRow(r);
    if (RowAttrBuffer[9] == 0x60) return r;
  }
  return -1;
}
