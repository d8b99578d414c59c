// The I/O window on the demo program and our definition file: the register
// tree, the detail pane reading and writing the simulated chip's registers,
// the help popup and a definition file with an error.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "core/host/host_interface.h"
#include "core/target/run_state.h"
#include "core/target/target_memory.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tio_help.h"
#include "frontend/windows/tio_info.h"
#include "frontend/windows/tio_window.h"
#include "frontend/windows/window_table.h"
#include "iowindow/db/io_definition_file.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

int Beeps = 0;

class IoWindow : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    for (const char* name : {"demo.elf", "demo.c", "crt0.S", "init.mcr"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/" + name, dir + "/" + name);
    std::vector<std::string> lines = StandardProject();
    lines[1 + KindIo] = LayoutLine(KindIo, 0, 200, 1100, 700, 0, 13);
    lines[1 + KindCommand] = LayoutLine(KindCommand, 0, 0, 1100, 200, 0, 12);
    WriteProject(lines);
    IoWindowState = 1;
    IoSplitterPos = 200;
    ASSERT_EQ(Start({"-XC", "demo.elf"}), -1);
    Tick(3);
    HostInterface.beep = [] { ++Beeps; };
    io = dynamic_cast<TIOWindow*>(WindowOfKind(KindIo));
    ASSERT_TRUE(io);
    pane = io->Pane();
  }
  void TearDown() override {
    IoPopupHook = nullptr;
    DataWindowTest::TearDown();
    SetIoDefinitionDirectory((std::string(KESTRAM_BINARY_DIR) + "/frontend/").c_str());
  }
  // The list line (from 0) whose text holds the name; -1 when none.
  int64_t LineOf(const std::string& name) {
    for (uint64_t n = 0; n < io->LineCount; ++n)
      if (Line(io, n).find(name) != std::string::npos) return static_cast<int64_t>(n);
    return -1;
  }
  // Moves the list cursor to a line with the keyboard, as a user would.
  void CursorTo(int64_t line) {
    ASSERT_GE(line, 0);
    Activate(io);
    while (static_cast<int64_t>(io->CursorLine()) < line) Key(io, Qt::Key_Down);
    while (static_cast<int64_t>(io->CursorLine()) > line) Key(io, Qt::Key_Up);
    // the list selects the line under the cursor as it draws it
    io->View()->repaint();
    Settle();
  }
  std::string PaneRow(int row) const { return FromCp932(pane->RowText(row)).toStdString(); }
  // A double click on a list line (a group opens or closes).
  void DoubleClickLine(int64_t line) {
    ASSERT_GE(line, static_cast<int64_t>(io->TopLine));
    QTest::mouseDClick(io->View(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(20, static_cast<int>(line - io->TopLine) * io->CellHeight() + 2));
  }
  void Click(int column, int row) {
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, pane->CellCentre(column, row));
  }
  // Opens a collapsed group of the tree by a double click on its line.
  void Expand(const std::string& group) {
    const int64_t line = LineOf(group);
    ASSERT_GE(line, 0) << group;
    if (Line(io, static_cast<uint64_t>(line)).find("+ " + group) != std::string::npos) DoubleClickLine(line);
    ASSERT_NE(std::string::npos, Line(io, static_cast<uint64_t>(line)).find("- " + group));
  }
  // The data the pane shows (row 2 from the data column), as a number;
  // -1 while it shows question marks.
  long PaneData() const {
    const std::string row = pane->RowText(2);
    if (row.size() <= TIOInfo::DataColumn || row[TIOInfo::DataColumn] == '?') return -1;
    return std::strtol(row.c_str() + TIOInfo::DataColumn, nullptr, 16);
  }
  // Runs the program with G until it stops by itself.
  void RunProgram() {
    TypeLine("G");
    // the simulation thread runs it; a loaded machine may take a while
    for (int n = 0; n < 2000 && TargetRunning(); ++n) {
      QTest::qWait(5);
      Tick();
    }
    ASSERT_FALSE(TargetRunning());
    Serve();
  }
  TIOWindow* io = nullptr;
  TIOInfo* pane = nullptr;
};

TEST_F(IoWindow, ExpandAPortReadItEditTheDataAndWriteIt) {
  ASSERT_GT(io->LineCount, 3u) << "the tree of our definition file";
  const uint64_t collapsed = io->LineCount;
  const int64_t port = LineOf("PORT");
  ASSERT_GE(port, 0);
  // a double click on the group's line opens it
  DoubleClickLine(port);
  ASSERT_GT(io->LineCount, collapsed) << port << " top " << io->TopLine << " cursor " << io->CursorRow << " " << Line(io, port);
  EXPECT_NE(std::string::npos, Line(io, port).find("- PORT")) << Line(io, port);
  // the program's port value, then the register selected: the pane reads it
  WriteTargetByte(0xFFF000, 0x5A);
  const int64_t p0 = LineOf("*P0");
  CursorTo(p0);
  EXPECT_NE(std::string::npos, PaneRow(0).find("(P0)")) << PaneRow(0);
  EXPECT_NE(std::string::npos, PaneRow(1).find("Address : 00FFF000")) << PaneRow(1);
  EXPECT_NE(std::string::npos, PaneRow(2).find("Data    : 5A")) << PaneRow(2);
  EXPECT_NE(std::string::npos, PaneRow(2).find("0101 1010")) << PaneRow(2);
  EXPECT_NE(std::string::npos, PaneRow(4).find("P00")) << PaneRow(4);
  // the program changes it: RD reads the target again
  WriteTargetByte(0xFFF000, 0x81);
  EXPECT_NE(std::string::npos, PaneRow(2).find("5A")) << "nothing re-read by itself";
  Click(TIOInfo::RdColumn, 2);
  EXPECT_NE(std::string::npos, PaneRow(2).find("Data    : 81")) << PaneRow(2);
  EXPECT_NE(std::string::npos, PaneRow(2).find("1000 0001")) << PaneRow(2);
  // the data editor: a refused value beeps, then 3C is taken but stays local
  IoPopupHook = [](const std::vector<IoMenuItem>& items, QPoint) {
    return items.size() == 1 && items[0].text.startsWith(QString::fromUtf8("ﾃﾞｰﾀの変更")) ? 0 : -1;
  };
  const int beepsBefore = Beeps;
  DialogExecHook = [](QDialog* d) {
    auto* edit = d->findChild<QLineEdit*>("edit");
    edit->setText("1FF");
    d->findChild<QPushButton*>("ok")->click();
    EXPECT_EQ(0, d->result()) << "a byte takes no 1FF";
    edit->setText("3C");
    d->findChild<QPushButton*>("ok")->click();
    return d->result();
  };
  Click(TIOInfo::DataColumn, 2);
  DialogExecHook = nullptr;
  EXPECT_EQ(beepsBefore + 1, Beeps);
  EXPECT_NE(std::string::npos, PaneRow(2).find("Data    : 3C")) << PaneRow(2);
  EXPECT_EQ(1, pane->CellAttribute(TIOInfo::DataColumn, 2)) << "marked as changed";
  EXPECT_EQ(0x81u, ReadTargetByte(0xFFF000)) << "nothing reaches the target before WR";
  // a redraw of the list keeps the edited value
  io->Refresh(1);
  EXPECT_NE(std::string::npos, PaneRow(2).find("3C")) << PaneRow(2);
  SaveGrab(io, "io_window_edited");
  // WR writes it: target memory and D agree
  Click(TIOInfo::WrColumn, 2);
  EXPECT_EQ(0x3Cu, ReadTargetByte(0xFFF000));
  EXPECT_EQ(0, pane->CellAttribute(TIOInfo::DataColumn, 2)) << "the mark goes with WR";
  TypeLine("D FFF000");
  Serve();
  std::string rows;
  for (const std::string& r : CommandRows()) rows += r + "\n";
  EXPECT_NE(std::string::npos, rows.find("00FFF000  3C")) << rows;
}

TEST_F(IoWindow, RdShowsThePortTheProgramWroteAndTheTimerCountingAcrossARun) {
  // the start-up file ran the demo to main: the port is as reset left it
  Expand("PORT");
  Expand("TIMER");
  CursorTo(LineOf("*TM0"));
  EXPECT_NE(std::string::npos, PaneRow(1).find("Address : 00FFF200")) << PaneRow(1);
  EXPECT_EQ(-1, PaneData()) << "a register marked not to be read shows ???? until RD";
  Click(TIOInfo::RdColumn, 2);
  const long before = PaneData();
  ASSERT_GT(before, 0) << PaneRow(2) << ": the start-up ran to main";
  CursorTo(LineOf("*P0"));
  EXPECT_EQ(0, PaneData()) << PaneRow(2);
  // the program runs to its end and shows its result (204) on P0
  RunProgram();
  EXPECT_EQ(0, PaneData()) << "nothing re-read by itself";
  Click(TIOInfo::RdColumn, 2);
  EXPECT_EQ(0xCC, PaneData()) << PaneRow(2);
  EXPECT_NE(std::string::npos, PaneRow(2).find("1100 1100")) << PaneRow(2);
  EXPECT_NE(std::string::npos, PaneRow(4).find("Low")) << PaneRow(4);
  // the timer counted the run's clocks
  CursorTo(LineOf("*TM0"));
  Click(TIOInfo::RdColumn, 2);
  const long after = PaneData();
  EXPECT_GT(after, before) << PaneRow(2);
  SaveGrab(io, "io_window_timer");
  // D at that address agrees (the low byte first)
  TypeLine("D FFF200");
  Serve();
  char expected[32];
  std::snprintf(expected, sizeof expected, "00FFF200  %02lX %02lX", after & 0xFF, (after >> 8) & 0xFF);
  EXPECT_TRUE(CommandShows(expected)) << expected;
}

TEST_F(IoWindow, HelpPopupShowsTheEntrysHelpAndReloadHidesIt) {
  const int64_t port = LineOf("PORT");
  ASSERT_GE(port, 0);
  DoubleClickLine(port);
  CursorTo(LineOf("*P0"));
  ASSERT_TRUE(io->CommandState(501)) << "P0 has help";
  io->RunCommand(501);
  ASSERT_TRUE(io->Help()->isVisible());
  const std::vector<std::string> lines = io->Help()->Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("ポート0のデータ・レジスタ", FromCp932(lines[0]).toStdString());
  SaveGrab(io->Help(), "io_window_help");
  // closing it only hides it; a reload forgets the text
  io->Help()->close();
  EXPECT_FALSE(io->Help()->isVisible());
  io->RunCommand(501);
  io->RunCommand(502);
  EXPECT_FALSE(io->Help()->isVisible());
  EXPECT_TRUE(io->Help()->Lines().empty());
}

TEST_F(IoWindow, ADefinitionFileWithAnErrorShowsItsCodeAndLine) {
  const std::string broken = dir + "/defs/";
  std::filesystem::create_directories(broken);
  {
    std::ofstream file(broken + "KSTV851.IO", std::ios::binary);
    file << "$PORT : \"P\" = {\r\n  P0 : \"p0\" = {\r\n    offset 0x000; size byte\r\n  };\r\n};\r\n";
  }
  SetIoDefinitionDirectory(broken.c_str());
  io->RunCommand(502);
  EXPECT_EQ(0u, io->LineCount);
  const std::string error = pane->ErrorText();
  EXPECT_NE(std::string::npos, error.find("KSTV851.IO:")) << error;
  EXPECT_NE(std::string::npos, error.find(":4:")) << error;
  EXPECT_FALSE(io->CommandState(501));
  SaveGrab(io, "io_window_error");
}

TEST_F(IoWindow, AWideRegisterWithManyFieldsStaysInsideThePanesGrid) {
  // 220 fields on rows 4 to 223: the grid keeps only its 200 rows
  const std::string defs = dir + "/wide/";
  std::filesystem::create_directories(defs);
  {
    std::ofstream file(defs + "KSTV851.IO", std::ios::binary);
    file << "$G : \"g\" = {\r\n  R : \"r\" = {\r\n    offset 0x010; size long; default 0; valid 0xFFFFFFFF, 0xFFFFFFFF;\r\n  }, {\r\n";
    for (int n = 0; n < 220; ++n)
      file << "    value (31-0) \"FIELD_WITH_A_VERY_LONG_NAME_" << n << "\" = put:[%08x], get:[H:0-31];\r\n";
    file << "  };\r\n};\r\n";
  }
  SetIoDefinitionDirectory(defs.c_str());
  io->RunCommand(502);
  ASSERT_GE(io->LineCount, 1u) << pane->ErrorText();
  DoubleClickLine(0);
  CursorTo(LineOf(" R"));
  EXPECT_NE(std::string::npos, PaneRow(4).find("FIELD_WITH_A_VERY_LONG_NAME_0")) << PaneRow(4);
  EXPECT_NE(std::string::npos, PaneRow(199).find("_195")) << PaneRow(199);
  EXPECT_LE(pane->ContentHeight(), TIOInfo::PlaneRows);
}

}  // namespace
