// The I/O window on the demo program and our definition file: the register
// tree, the detail pane reading and writing the simulated chip's registers,
// the help popup and a definition file with an error.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStyle>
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
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_definition_file.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

int Beeps = 0;

QRgb Complement(QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }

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
  // Loads a definition file of the test's own in place of ours.
  void LoadDefinitions(const std::string& text) {
    const std::string defs = dir + "/own/";
    std::filesystem::create_directories(defs);
    {
      std::ofstream file(defs + "KSTV851.IO", std::ios::binary);
      file << text;
    }
    SetIoDefinitionDirectory(defs.c_str());
    IoWindowState = 1;  // the first entry selected, on the top line
    io->RunCommand(502);
    ASSERT_GE(io->LineCount, 1u) << pane->ErrorText();
  }
  // The pane as drawn, and the background its blank cell (0, 0) shows.
  QImage PaneImage() {
    pane->repaint();
    return pane->grab().toImage();
  }
  // A scan line in the row gap under a pane row: no glyph reaches it.
  int GapLine(int row) const { return (row + 1 - pane->TopRow()) * pane->RowHeight() - 1; }
  // The x ranges [from, to) of a scan line where the colour is c.
  static std::vector<std::pair<int, int>> Runs(const QImage& image, int y, QRgb c) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width();) {
      if (image.pixel(x, y) != c) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < image.width() && image.pixel(x, y) == c) ++x;
      runs.push_back({from, x});
    }
    return runs;
  }
  // The x ranges of drawn text on a pane row: pixels of neither the
  // background nor the marked background, gaps narrower than a cell merged.
  std::vector<std::pair<int, int>> Words(const QImage& image, int row, QRgb background) const {
    std::vector<std::pair<int, int>> words;
    const int top = (row - pane->TopRow()) * pane->RowHeight();
    for (int x = 0; x < image.width(); ++x) {
      bool ink = false;
      for (int y = top; y < top + pane->RowHeight() && !ink; ++y) ink = image.pixel(x, y) != background;
      if (!ink) continue;
      if (!words.empty() && x - words.back().second < pane->CharWidth())
        words.back().second = x + 1;
      else
        words.push_back({x, x + 1});
    }
    return words;
  }
  void ClickPixel(QPoint at) { QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, at); }
  void PaneKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(pane, static_cast<Qt::Key>(key), mods);
  }
  // The popups the pane opened, answered by choose (the item's index or -1).
  std::vector<std::vector<IoMenuItem>> popups;
  void AnswerPopups(std::function<int(const std::vector<IoMenuItem>&)> choose) {
    IoPopupHook = [this, choose](const std::vector<IoMenuItem>& items, QPoint) {
      popups.push_back(items);
      return choose(items);
    };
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

TEST_F(IoWindow, TheHelpItemOfThePanesMenuShowsTheSelectedFieldsHelp) {
  Expand("PORT");
  CursorTo(LineOf("*P0"));
  // P0's fields have no help: the item is there but cannot be chosen
  AnswerPopups([](const std::vector<IoMenuItem>&) { return 0; });
  QTest::mouseClick(pane, Qt::RightButton, Qt::NoModifier, pane->CellCentre(2, 4));
  ASSERT_EQ(1u, popups.size());
  ASSERT_GE(popups[0].size(), 11u);
  EXPECT_EQ(QString::fromUtf8("説明文の表示(&H)"), popups[0][0].text);
  EXPECT_FALSE(popups[0][0].enabled);
  EXPECT_EQ(QString::fromUtf8("ﾍﾟｰｼﾞ複写(&C)"), popups[0][8].text);
  EXPECT_FALSE(io->Help()->isVisible());
  // TM0's one field has its help: the popup opens under the field
  Expand("TIMER");
  CursorTo(LineOf("*TM0"));
  EXPECT_EQ('*', pane->RowText(4)[0]) << "the field's help mark";
  QTest::mouseClick(pane, Qt::RightButton, Qt::NoModifier, pane->CellCentre(2, 4));
  ASSERT_EQ(2u, popups.size());
  EXPECT_TRUE(popups[1][0].enabled);
  ASSERT_TRUE(io->Help()->isVisible());
  EXPECT_EQ("TM0", io->Help()->windowTitle().toStdString());
  const std::vector<std::string> field = io->Help()->Lines();
  ASSERT_EQ(1u, field.size());
  EXPECT_EQ("カウント値 (16進)。書き込んでも次の実行で上書きされます", FromCp932(field[0]).toStdString());
  const QPoint at = pane->mapToGlobal(QPoint(pane->CharWidth() * 6, pane->RowHeight() * 5));
  EXPECT_EQ(at, io->Help()->geometry().topLeft()) << "column 6 on the row under the field";
  EXPECT_EQ(pane->RowHeight() * 2, io->Help()->height()) << "one line and one more";
  SaveGrab(io->Help(), "io_window_field_help");
  // the entry's help while it is up: the popup keeps its place, takes the
  // new size and the three lines
  io->RunCommand(501);
  EXPECT_EQ(at, io->Help()->geometry().topLeft());
  EXPECT_EQ(pane->RowHeight() * 4, io->Help()->height());
  const std::vector<std::string> entry = io->Help()->Lines();
  ASSERT_EQ(3u, entry.size());
  EXPECT_EQ("フリー・ランの16ビット・カウンタ", FromCp932(entry[0]).toStdString());
  SaveGrab(io->Help(), "io_window_entry_help");
}

TEST_F(IoWindow, EachItemOfThePanesMenuDoesItsAction) {
  Expand("PORT");
  Expand("TIMER");
  static std::string clipboard;
  const auto saved = HostInterface.setClipboardText;
  HostInterface.setClipboardText = [](const char* text) { clipboard = text; };
  // the editor takes the text of the case; the menu answers with its item
  static std::string typed;
  static int item = -1;
  DialogExecHook = [](QDialog* d) {
    d->findChild<QLineEdit*>("edit")->setText(QString::fromStdString(typed));
    d->findChild<QPushButton*>("ok")->click();
    return d->result();
  };
  AnswerPopups([](const std::vector<IoMenuItem>&) { return item; });
  const struct {
    const char* entry;
    int item;
    const char* typed;
    std::function<void()> before;
    std::function<void()> check;
  } cases[] = {
      {"*TM0", 0, "", [] {},
       [&] {
         ASSERT_TRUE(io->Help()->isVisible());
         EXPECT_EQ("TM0", io->Help()->windowTitle().toStdString());
       }},
      {"*P0", 2, "", [] { WriteTargetByte(0xFFF000, 0x5A); }, [&] { EXPECT_EQ(0x5A, PaneData()); }},
      {"*P0", 6, "3C", [] {},
       [&] {
         EXPECT_EQ(0x3C, PaneData());
         EXPECT_EQ(0x5Au, ReadTargetByte(0xFFF000)) << "nothing written before WR";
       }},
      {"*P0", 3, "", [] {}, [] { EXPECT_EQ(0x3Cu, ReadTargetByte(0xFFF000)); }},
      {"*P0", 8, "", [] { clipboard.clear(); }, [&] { EXPECT_EQ(pane->PageText(), clipboard); }},
      {"*P0", 5, "FFF002", [] { WriteTargetByte(0xFFF002, 0x77); },
       [&] {
         EXPECT_NE(std::string::npos, PaneRow(1).find("Address : 00FFF002")) << PaneRow(1);
         EXPECT_EQ(0x77, PaneData()) << "RD follows the address";
       }},
      {"*P0", 10, "", [&] { io->RunCommand(501); },
       [&] {
         EXPECT_TRUE(io->Help()->Lines().empty()) << "the reload forgets the help";
         io->View()->repaint();  // the list selects its cursor line again as it draws it
         EXPECT_NE(std::string::npos, PaneRow(1).find("Address : 00FFF000")) << "the file's address again";
       }},
      {"IDENT", 6, "memo", [] {},
       [&] { EXPECT_NE(std::string::npos, PaneRow(1).find("ユーザ・メモ : memo")) << PaneRow(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " item " + std::to_string(c.item));
    CursorTo(LineOf(c.entry));
    c.before();
    typed = c.typed;
    item = c.item;
    const size_t shown = popups.size();
    QTest::mouseClick(pane, Qt::RightButton, Qt::NoModifier, pane->CellCentre(2, 4));
    ASSERT_EQ(shown + 1, popups.size());
    ASSERT_TRUE(popups.back()[static_cast<size_t>(c.item)].enabled);
    c.check();
  }
  DialogExecHook = nullptr;
  HostInterface.setClipboardText = saved;
}

TEST_F(IoWindow, AClickOrAKeyDrawsThePaneOnce) {
  Expand("PORT");
  CursorTo(LineOf("PM0"));
  Key(io, Qt::Key_Tab);  // the keyboard to the pane and back: the list has it
  PaneKey(Qt::Key_Tab);
  ASSERT_EQ(0, IoDetailFocus);
  AnswerPopups([](const std::vector<IoMenuItem>& items) { return items.size() > 2 ? 2 : -1; });  // RD
  const struct {
    const char* what;
    std::function<void()> act;
    int draws;
  } steps[] = {
      {"a click on PM00 takes the keyboard", [&] { Click(2, 4); }, 1},
      {"Down to PM01", [&] { PaneKey(Qt::Key_Down); }, 1},
      {"Right steps PM01's value", [&] { PaneKey(Qt::Key_Right); }, 1},
      {"RD of the menu",
       [&] { QTest::mouseClick(pane, Qt::RightButton, Qt::NoModifier, pane->CellCentre(2, 4)); }, 1},
      {"RD pressed, then released", [&] { Click(TIOInfo::RdColumn, 2); }, 2},
      {"Esc up to PORT", [&] { PaneKey(Qt::Key_Escape); }, 1},
      {"Enter down to PM0", [&] { PaneKey(Qt::Key_Return); }, 1},
      {"Tab to the list", [&] { PaneKey(Qt::Key_Tab); }, 1},
      {"Tab from the list", [&] { Key(io, Qt::Key_Tab); }, 1},
      {"a click in the list", [&] { QTest::mouseClick(io->View(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 2)); }, 1},
  };
  for (const auto& step : steps) {
    const int before = pane->DrawCount();
    step.act();
    EXPECT_EQ(step.draws, pane->DrawCount() - before) << step.what;
  }
  EXPECT_EQ(0, IoDetailFocus);
}

// A step refreshes the window: the list and the detail pane repaint only
// what changed, nothing when their lines stay the same (a register's
// fields, or the message of a definition file with an error), and the
// splitter between them is not painted again.
TEST_F(IoWindow, AStepRepaintsOnlyThePanesChangedCells) {
  struct PaintArea : QObject {
    QObject* pane = nullptr;
    QObject* splitter = nullptr;
    double list = 0, detail = 0, split = 0;
    bool eventFilter(QObject* object, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        double pixels = 0;
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += double(r.width()) * r.height();
        (object == pane ? detail : object == splitter ? split : list) += pixels;
      }
      return false;
    }
  };
  const std::string broken = dir + "/defs/";
  const struct {
    const char* what;
    std::function<void()> show;
  } cases[] = {
      {"PM0's fields",
       [&] {
         Expand("PORT");
         CursorTo(LineOf("PM0"));
       }},
      {"the error message",
       [&] {
         std::filesystem::create_directories(broken);
         std::ofstream(broken + "KSTV851.IO", std::ios::binary)
             << "$PORT : \"P\" = {\r\n  P0 : \"p0\" = {\r\n    offset 0x000; size byte\r\n  };\r\n};\r\n";
         SetIoDefinitionDirectory(broken.c_str());
         io->RunCommand(502);
         ASSERT_FALSE(pane->ErrorText().empty());
       }},
  };
  for (const auto& c : cases) {
    c.show();
    TypeLine("P");
    Settle();
    PaintArea painted;
    painted.pane = pane;
    painted.splitter = io->Splitter();
    pane->installEventFilter(&painted);
    io->Splitter()->installEventFilter(&painted);
    io->View()->installEventFilter(&painted);
    const std::string before = PaneRow(2) + pane->ErrorText();
    TypeLine("P");
    Settle();
    io->View()->removeEventFilter(&painted);
    io->Splitter()->removeEventFilter(&painted);
    pane->removeEventFilter(&painted);
    EXPECT_EQ(0, painted.list) << c.what << ": nothing changed in the list";
    EXPECT_EQ(0, painted.detail) << c.what << ": nothing changed in the pane";
    EXPECT_EQ(0, painted.split) << c.what << ": the splitter stays as it was";
    EXPECT_EQ(before, PaneRow(2) + pane->ErrorText()) << c.what;
  }
}

TEST_F(IoWindow, ClicksHitWhatIsDrawnWhereTheyLand) {
  Expand("PORT");
  WriteTargetByte(0xFFF020, 0x00);
  CursorTo(LineOf("PM0"));
  QImage image = PaneImage();
  const QRgb background = image.pixel(0, 0);
  const QRgb marked = Complement(background);
  // row 2 shows two marked buttons, WR then RD
  const std::vector<std::pair<int, int>> buttons = Runs(image, GapLine(2), marked);
  ASSERT_EQ(2u, buttons.size());
  // the PM00 field (row 4) shows all its values: "出力" marked, "入力" beside it
  const std::vector<std::pair<int, int>> current = Runs(image, GapLine(4), marked);
  ASSERT_EQ(1u, current.size()) << PaneRow(4);
  const std::vector<std::pair<int, int>> words = Words(image, 4, background);
  ASSERT_GE(words.size(), 3u);
  const std::pair<int, int> input = words.back();
  ASSERT_GT(input.first, current[0].second);
  // a click on the last pixel of "入力" chooses it: the mark moves there
  ClickPixel(QPoint(input.second - 1, GapLine(4) - 2));
  EXPECT_EQ(0x01, PaneData()) << PaneRow(2);
  image = PaneImage();
  const std::vector<std::pair<int, int>> moved = Runs(image, GapLine(4), marked);
  ASSERT_FALSE(moved.empty());
  EXPECT_LE(moved.back().first, input.first);
  EXPECT_GE(moved.back().second, input.second);
  // WR's first and RD's last pixel (as first drawn) press their buttons; the
  // pixel left of WR does nothing
  const int y = (2 - pane->TopRow()) * pane->RowHeight() + 2;
  const std::pair<int, int> wr = buttons[0], rd = buttons[1];
  ClickPixel(QPoint(wr.first - 1, y));
  EXPECT_EQ(0x00u, ReadTargetByte(0xFFF020)) << "a blank cell is no button";
  ClickPixel(QPoint(wr.first, y));
  EXPECT_EQ(0x01u, ReadTargetByte(0xFFF020)) << "WR wrote the edit";
  WriteTargetByte(0xFFF020, 0x02);
  ClickPixel(QPoint(rd.second - 1, y));
  EXPECT_EQ(0x02, PaneData()) << "RD read it again";
  // the number of PM04-PM07 asks for an edit; the empty cells right of it do not
  AnswerPopups([](const std::vector<IoMenuItem>&) { return -1; });
  std::vector<std::pair<int, int>> shown = Words(PaneImage(), 8, background);
  ASSERT_GE(shown.size(), 2u);
  ClickPixel(QPoint(shown.back().second + 2 * pane->CharWidth(), GapLine(8) - 2));
  EXPECT_TRUE(popups.empty()) << "a click beside the number";
  ClickPixel(QPoint(shown.back().second - 1, GapLine(8) - 2));
  ASSERT_EQ(1u, popups.size());
  EXPECT_EQ(QString::fromUtf8("値の変更(&C).."), popups[0][0].text);
  SaveGrab(pane, "io_window_clicked");
  // P0's P00 shows only the matching name: the value menu opens on "Low", not
  // beside it
  CursorTo(LineOf("*P0"));
  shown = Words(PaneImage(), 4, background);
  ASSERT_GE(shown.size(), 3u);
  ClickPixel(QPoint(shown.back().second + 2 * pane->CharWidth(), GapLine(4) - 2));
  EXPECT_EQ(1u, popups.size()) << "a click beside the name";
  ClickPixel(QPoint(shown.back().first, GapLine(4) - 2));
  ASSERT_EQ(2u, popups.size());
  ASSERT_EQ(2u, popups[1].size());
  EXPECT_EQ("Low", popups[1][0].text.toStdString());
  EXPECT_TRUE(popups[1][0].checked);
}

TEST_F(IoWindow, AFlagShowingTwoMatchingNamesOpensItsMenuOnEither) {
  // both names of the register's value (0) are drawn, one after the other:
  // "NulZero"
  LoadDefinitions(
      "$G : \"g\" = {\r\n  R : \"r\" = {\r\n    offset 0x010; size byte; default 0; valid 0xFF, 0xFF;\r\n  }, {\r\n"
      "    flag (0) \"F\" = 0:\"Nul\", 0:\"Zero\", 1:\"One\";\r\n  };\r\n};\r\n");
  DoubleClickLine(0);
  CursorTo(LineOf(" R"));
  const size_t at = PaneRow(4).find("NulZero");
  ASSERT_NE(std::string::npos, at) << PaneRow(4);
  AnswerPopups([](const std::vector<IoMenuItem>&) { return -1; });
  Click(static_cast<int>(at) + 6, 4);  // the last letter of "Zero"
  ASSERT_EQ(1u, popups.size());
  ASSERT_EQ(3u, popups[0].size());
  EXPECT_EQ("Nul", popups[0][0].text.toStdString());
  // the keyboard opens it under the value, the view showing both names
  PaneKey(Qt::Key_Right);
  EXPECT_EQ(2u, popups.size());
}

TEST_F(IoWindow, AClickOnATreeLineSelectsTheLineDrawnThere) {
  Expand("PORT");
  Activate(io);
  Tick(6);
  const int height = io->CellHeight();
  for (const char* name : {"*P0", "PM1", "INTC"}) {
    const int64_t line = LineOf(name);
    ASSERT_GE(line, static_cast<int64_t>(io->TopLine)) << name;
    const int y = static_cast<int>(line - static_cast<int64_t>(io->TopLine)) * height;
    // the lowest pixel row of the line
    QTest::mouseClick(io->View(), Qt::LeftButton, Qt::NoModifier, QPoint(30, y + height - 1));
    Settle();
    EXPECT_EQ(static_cast<uint64_t>(line), io->CursorLine()) << name;
    EXPECT_NE(std::string::npos, Line(io, static_cast<uint64_t>(line)).find(std::string(name).substr(name[0] == '*')));
    // the cursor band is drawn where the click landed
    io->View()->repaint();
    const QImage list = io->View()->grab().toImage();
    const QRgb plain = list.pixel(1, y + height + 1 < list.height() && line + 1 < static_cast<int64_t>(io->LineCount)
                                          ? y + height + 1
                                          : std::max(0, y - 1));
    EXPECT_NE(plain, list.pixel(1, y + 1)) << name << ": the cursor line is inverted";
    EXPECT_NE(plain, list.pixel(1, y + height - 1)) << name;
    const std::string title = FromCp932(pane->RowText(0)).toStdString();
    EXPECT_NE(std::string::npos, title.find(std::string(name).substr(name[0] == '*'))) << title;
    Tick(6);
  }
}

TEST_F(IoWindow, TheSplitterStopsFiveCharactersFromEitherEdge) {
  TIOSeparater* splitter = io->Splitter();
  const int edge = 5 * io->CellWidth();
  auto drag = [&](int toWindowX) {
    const int before = io->SplitterPosition();
    const QPoint start(2, 10);
    QMouseEvent press(QEvent::MouseButtonPress, start, splitter->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(splitter, &press);
    const QPoint to = splitter->mapFrom(io->View(), QPoint(toWindowX, 10));
    QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    EXPECT_EQ(before, io->SplitterPosition()) << "only the tracking line moves before the release";
    QMouseEvent release(QEvent::MouseButtonRelease, to, splitter->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(splitter, &release);
    Settle();
  };
  drag(-3000);
  EXPECT_EQ(edge, io->SplitterPosition());
  EXPECT_EQ(edge, IoSplitterPos) << "kept for the next window and the project file";
  EXPECT_EQ(edge + 4, pane->x()) << "the pane follows";
  drag(30000);
  const int right = io->View()->width() - io->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - edge;
  EXPECT_EQ(right, io->SplitterPosition());
  EXPECT_GE(pane->width(), edge) << "five characters of the pane stay";
  drag(300);
  EXPECT_EQ(300, io->SplitterPosition());
  SaveGrab(io, "io_window_splitter");
}

TEST_F(IoWindow, EscGoesUpToTheGroupAndEnterDownToAMember) {
  Expand("PORT");
  CursorTo(LineOf("PM0"));
  ClickPixel(pane->CellCentre(2, 4));  // the keyboard to the pane
  ASSERT_EQ(1, IoDetailFocus);
  // Esc: the list moves to PORT, the pane lists its members with PM0 (the
  // second) marked
  PaneKey(Qt::Key_Escape);
  EXPECT_NE(std::string::npos, Line(io, io->CursorLine()).find("- PORT")) << Line(io, io->CursorLine());
  EXPECT_EQ(IoDetailGroup, IoDetailMode);
  EXPECT_NE(std::string::npos, PaneRow(0).find("PORT")) << PaneRow(0);
  EXPECT_NE(std::string::npos, PaneRow(2).find("PM0")) << PaneRow(2);
  EXPECT_EQ(2, IoGroupMember);
  EXPECT_EQ(1, pane->CellAttribute(3, 2)) << "the member is marked";
  // Down twice past the end of nothing: P1, PM1; Up once: P1
  PaneKey(Qt::Key_Down);
  PaneKey(Qt::Key_Down);
  PaneKey(Qt::Key_Up);
  EXPECT_EQ(3, IoGroupMember);
  EXPECT_EQ(1, pane->CellAttribute(3, 3));
  // a click under the last member changes nothing
  ClickPixel(pane->CellCentre(4, pane->MemberCount() + 3));
  EXPECT_EQ(3, IoGroupMember);
  // Enter: the list goes down to P1 and the pane shows it
  PaneKey(Qt::Key_Return);
  EXPECT_EQ(IoDetailEntry, IoDetailMode);
  EXPECT_NE(std::string::npos, PaneRow(0).find("(P1)")) << PaneRow(0);
  EXPECT_NE(std::string::npos, Line(io, io->CursorLine()).find("P1")) << Line(io, io->CursorLine());
  // Esc from the top-level group gives the keyboard back to the list
  PaneKey(Qt::Key_Escape);
  EXPECT_EQ(IoDetailGroup, IoDetailMode);
  PaneKey(Qt::Key_Escape);
  EXPECT_EQ(0, IoDetailFocus);
  // a double click on a member's name goes down to it (on the blanks before
  // the name it does not)
  const int name = static_cast<int>(pane->RowText(4).find("PM1"));
  ASSERT_GT(name, 3);
  QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, pane->CellCentre(name - 1, 4));
  EXPECT_EQ(IoDetailGroup, IoDetailMode);
  QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, pane->CellCentre(name, 4));
  EXPECT_EQ(IoDetailEntry, IoDetailMode);
  EXPECT_NE(std::string::npos, PaneRow(0).find("(PM1)")) << PaneRow(0);
}

TEST_F(IoWindow, EnterAndEscBringALineOutOfViewToTheListsTop) {
  // 60 registers in one group: more lines than the list shows
  std::string text = "$G : \"g\" = {\r\n";
  for (int n = 0; n < 60; ++n)
    text += "  R" + std::to_string(n) +
            " : \"r\" = {\r\n    offset 0x010; size byte; default 0; valid 0xFF, 0xFF;\r\n  }, {\r\n"
            "    value (7-0) \"V\" = put:[%02x], get:[H:0-7];\r\n  };\r\n";
  text += "};\r\n";
  LoadDefinitions(text);
  DoubleClickLine(0);
  CursorTo(0);
  ASSERT_EQ(61u, io->LineCount);
  ASSERT_LT(io->Rows(), 50) << "member 50 lies below the list's rows";
  ClickPixel(pane->CellCentre(4, 1));  // the keyboard to the pane
  while (IoGroupMember < 50) PaneKey(Qt::Key_Down);
  // out of view: its line on the top row, even with the last page short
  PaneKey(Qt::Key_Return);
  EXPECT_EQ(50u, io->TopLine);
  EXPECT_EQ(0, io->CursorRow);
  EXPECT_NE(std::string::npos, PaneRow(0).find("(R49)")) << PaneRow(0);
  PaneKey(Qt::Key_Escape);
  EXPECT_EQ(0u, io->TopLine);
  EXPECT_EQ(0, io->CursorRow);
  // in view: only the cursor moves
  while (IoGroupMember > 3) PaneKey(Qt::Key_Up);
  PaneKey(Qt::Key_Return);
  EXPECT_EQ(0u, io->TopLine);
  EXPECT_EQ(3, io->CursorRow);
  EXPECT_NE(std::string::npos, PaneRow(0).find("(R2)")) << PaneRow(0);
}

// From a register's rows up to its shorter group: every row only the
// register used is blank, of the plain attribute, and repainted.
TEST_F(IoWindow, AShorterContentBlanksAndRepaintsTheRowsTheLongerOneUsed) {
  Expand("PORT");
  CursorTo(LineOf("PM0"));
  ClickPixel(pane->CellCentre(2, 4));  // the keyboard to the pane
  ASSERT_EQ(IoDetailEntry, IoDetailMode);
  std::vector<int> used;
  for (int row = 0; row < TIOInfo::PlaneRows; ++row)
    if (!pane->RowText(row).empty()) used.push_back(row);
  PaneKey(Qt::Key_Escape);
  ASSERT_EQ(IoDetailGroup, IoDetailMode);
  int blanked = 0;
  for (int row : used) {
    if (!pane->RowText(row).empty()) continue;
    ++blanked;
    for (int column : {0, 2, TIOInfo::DataColumn})
      EXPECT_EQ(pane->CellAttribute(0, 0), pane->CellAttribute(column, row)) << row << " " << column;
    EXPECT_TRUE(pane->LastRepaint().contains(pane->CellCentre(1, row))) << row;
  }
  EXPECT_GT(blanked, 0) << "the group takes fewer rows than the register";
}

TEST_F(IoWindow, ArrowKeysWalkAStringItemsEditableTexts) {
  // items in order: 0 "A ", 1 str at column 3, 2 " B ", 3 str at 10 (row 0);
  // 4 "C ", 5 str at 3, 6 "     D ", 7 str at 15 (row 1)
  LoadDefinitions(
      "%S : \"strings\" = {\r\n  \"A \", str(0, 4), \" B \", str(1, 4), CR,\r\n"
      "  \"C \", str(2, 4), \"     D \", str(3, 4)\r\n};\r\n");
  CursorTo(0);
  ASSERT_EQ(IoDetailEntry, IoDetailMode) << pane->ErrorText();
  ClickPixel(pane->CellCentre(0, 5));
  ASSERT_EQ(1, IoDetailFocus);
  EXPECT_EQ(1, IoCurrentEntry.selectedItem) << "the first str item to begin with";
  const struct {
    int key;
    int selected;
  } steps[] = {
      {Qt::Key_Right, 3},  // the next str item, right of this one
      {Qt::Key_Right, 3},  // the next one (row 1, column 3) lies left: stays
      {Qt::Key_Down, 7},   // the line below, the column closest to 10
      {Qt::Key_Left, 5},   // the previous one, left of it
      {Qt::Key_Down, 5},   // no line below
      {Qt::Key_Up, 1},     // the line above, closest to column 3
      {Qt::Key_Left, 1},   // nothing before it
  };
  for (const auto& step : steps) {
    PaneKey(step.key);
    EXPECT_EQ(step.selected, IoCurrentEntry.selectedItem) << step.key;
    const IoField* f = IoFieldRecord(IoCurrentEntry.selectedItem);
    ASSERT_TRUE(f);
    EXPECT_EQ(1, pane->CellAttribute(f->column, f->row)) << "the selected item is marked";
  }
  // Enter opens the editor exactly over the item (its text 3 pixels in);
  // the text reaches the item
  const IoField* item = IoFieldRecord(1);
  ASSERT_TRUE(item);
  const QPoint over = pane->mapToGlobal(QPoint((item->column - pane->LeftColumn()) * pane->CharWidth() - 3,
                                               (item->row - pane->TopRow()) * pane->RowHeight() - 3));
  DialogExecHook = [over](QDialog* d) {
    EXPECT_EQ(over, d->geometry().topLeft()) << "over the cells, not in the middle of the frame";
    EXPECT_EQ(d->findChild<QLineEdit*>("edit"), d->focusWidget()) << "what is typed goes to the text";
    d->findChild<QLineEdit*>("edit")->setText("ab");
    d->findChild<QPushButton*>("ok")->click();
    return d->result();
  };
  PaneKey(Qt::Key_Return);
  DialogExecHook = nullptr;
  EXPECT_EQ(" A ab", PaneRow(0).substr(0, 5)) << PaneRow(0);
}

TEST_F(IoWindow, ALongRegisterScrollsWithThePanesBarsAndKeys) {
  // 40 fields: more rows than the pane shows
  std::string text = "$G : \"g\" = {\r\n  R : \"r\" = {\r\n    offset 0x010; size long; default 0; valid 0xFFFFFFFF, 0xFFFFFFFF;\r\n  }, {\r\n";
  for (int n = 0; n < 40; ++n) text += "    value (31-0) \"F" + std::to_string(n) + "\" = put:[%08x], get:[H:0-31];\r\n";
  text += "  };\r\n};\r\n";
  LoadDefinitions(text);
  DoubleClickLine(0);
  CursorTo(LineOf(" R"));
  QScrollBar* bar = pane->VerticalBar();
  ASSERT_TRUE(bar->isVisibleTo(pane)) << "44 rows do not fit";
  EXPECT_EQ(pane->ContentHeight() - pane->VisibleRows(), bar->maximum());
  // the keyboard walks down the fields and the view follows the last one
  ClickPixel(pane->CellCentre(2, 4));
  for (int n = 0; n < 39; ++n) PaneKey(Qt::Key_Down);
  EXPECT_EQ(39, IoCurrentEntry.selectedItem);
  EXPECT_EQ(bar->maximum(), pane->TopRow());
  EXPECT_EQ(pane->TopRow(), bar->value());
  EXPECT_NE(std::string::npos, PaneRow(43).find("F39")) << PaneRow(43);
  // the bar moves the view; Shift+Up steps it back one row
  bar->setValue(3);
  EXPECT_EQ(3, pane->TopRow());
  EXPECT_TRUE(bar->isVisibleTo(pane)) << "the bar stays while the content is longer than the pane";
  PaneKey(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(2, pane->TopRow());
  SaveGrab(io, "io_window_scrolled");
  // the wheel: three rows a notch, parts of a notch add up, sideways moves
  // no row
  auto wheel = [&](QPoint delta) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &event);
  };
  wheel(QPoint(0, -120));
  EXPECT_EQ(5, pane->TopRow());
  wheel(QPoint(-120, 0));
  EXPECT_EQ(5, pane->TopRow()) << "a sideways turn";
  wheel(QPoint(0, 20));
  EXPECT_EQ(5, pane->TopRow()) << "a sixth of a notch is half a row";
  wheel(QPoint(0, 20));
  EXPECT_EQ(4, pane->TopRow()) << "two sixths make a row";
  // a short register needs no bar
  LoadDefinitions(
      "$G : \"g\" = {\r\n  S : \"s\" = {\r\n    offset 0x010; size byte; default 0; valid 0xFF, 0xFF;\r\n  }, {\r\n"
      "    value (7-0) \"V\" = put:[%02x], get:[H:0-7];\r\n  };\r\n};\r\n");
  DoubleClickLine(0);
  CursorTo(LineOf(" S"));
  EXPECT_FALSE(pane->VerticalBar()->isVisibleTo(pane));
  EXPECT_EQ(0, pane->TopRow());
}

TEST_F(IoWindow, PageCopyGivesThePaneAsTextAndRepaintsOnlyWhatChanged) {
  Expand("PORT");
  WriteTargetByte(0xFFF020, 0x02);
  CursorTo(LineOf("PM0"));
  const std::string page = pane->PageText();
  const size_t width = static_cast<size_t>(pane->ContentWidth()) + 2;
  ASSERT_EQ(width * static_cast<size_t>(pane->ContentHeight() + 1), page.size());
  std::vector<std::string> lines;
  for (size_t at = 0; at < page.size(); at += width) {
    EXPECT_EQ("\r\n", page.substr(at + width - 2, 2)) << "line " << at / width;
    lines.push_back(page.substr(at, width - 2));
  }
  EXPECT_EQ(" " + FromCp932(pane->RowText(0)).toStdString().substr(1),
            FromCp932(lines[0].substr(0, pane->RowText(0).size())).toStdString());
  EXPECT_NE(std::string::npos, lines[2].find("Data    : 02")) << lines[2];
  // the current value of a field that shows all its values has '_' before
  // it: PM00 is 出力 (0), PM01 入力 (1)
  const std::string pm00 = FromCp932(lines[4]).toStdString(), pm01 = FromCp932(lines[5]).toStdString();
  EXPECT_NE(std::string::npos, pm00.find("_出力")) << pm00;
  EXPECT_EQ(std::string::npos, pm00.find("_入力")) << pm00;
  EXPECT_NE(std::string::npos, pm01.find("_入力")) << pm01;
  EXPECT_EQ(std::string::npos, pm01.find("_出力")) << pm01;
  // the menu item puts the same text on the clipboard
  static std::string clipboard;
  const auto saved = HostInterface.setClipboardText;
  HostInterface.setClipboardText = [](const char* text) { clipboard = text; };
  AnswerPopups([](const std::vector<IoMenuItem>& items) {
    return items.size() > 8 && items[8].text == QString::fromUtf8("ﾍﾟｰｼﾞ複写(&C)") ? 8 : -1;
  });
  QTest::mouseClick(pane, Qt::RightButton, Qt::NoModifier, pane->CellCentre(2, 4));
  HostInterface.setClipboardText = saved;
  EXPECT_EQ(page, clipboard);
  // an RD that reads the same value repaints nothing; a toggled bit only
  // its own cells and the data
  pane->ReadButton();
  EXPECT_TRUE(pane->LastRepaint().isEmpty());
  WriteTargetByte(0xFFF020, 0x03);
  pane->ReadButton();
  const QRect changed = pane->LastRepaint().boundingRect();
  EXPECT_FALSE(changed.isEmpty());
  EXPECT_LT(changed.height(), 4 * pane->RowHeight()) << "rows 2 (data, bit 0) and 4 (PM00)";
  EXPECT_FALSE(pane->LastRepaint().contains(pane->CellCentre(2, 0))) << "the title stays";
  EXPECT_TRUE(pane->LastRepaint().contains(pane->CellCentre(TIOInfo::DataColumn + 1, 2)));
}

TEST_F(IoWindow, ACharacterCutByTheViewsLeftEdgeIsLeftBlank) {
  // a string item of 120 double-byte characters from column 1: wider than
  // the pane, so the view scrolls across them
  std::string wide;
  for (int n = 0; n < 60; ++n) wide += "\x83\x60";  // "チ": its second byte alone would be a backquote
  LoadDefinitions("%S : \"s\" = {\r\n  \"" + wide + "\", \"" + wide + "\"\r\n};\r\n");
  CursorTo(0);
  ASSERT_TRUE(pane->HorizontalBar()->isVisibleTo(pane));
  const QImage whole = PaneImage();
  const QRgb background = whole.pixel(0, 0);
  auto inked = [&](const QImage& image, int cell) {
    for (int x = cell * pane->CharWidth(); x < (cell + 1) * pane->CharWidth(); ++x)
      for (int y = 0; y < pane->RowHeight(); ++y)
        if (image.pixel(x, y) != background) return true;
    return false;
  };
  ASSERT_TRUE(inked(whole, 1)) << "the first character is drawn from column 1";
  // column 2 holds the second half of a character: the view shows it blank
  // and the next character whole from column 3
  pane->HorizontalBar()->setValue(2);
  ASSERT_EQ(2, pane->LeftColumn());
  const QImage cut = PaneImage();
  EXPECT_FALSE(inked(cut, 0)) << "no half character at the left edge";
  EXPECT_TRUE(inked(cut, 1));
  // one more column: a whole character at the edge again
  pane->HorizontalBar()->setValue(3);
  EXPECT_TRUE(inked(PaneImage(), 0));
  SaveGrab(pane, "io_window_cut_character");
}

TEST_F(IoWindow, ArrowKeysChangeTheSelectedFieldByItsKind) {
  Expand("PORT");
  WriteTargetByte(0xFFF000, 0x00);
  WriteTargetByte(0xFFF020, 0x00);
  CursorTo(LineOf("*P0"));
  ClickPixel(pane->CellCentre(2, 4));  // P00 selected, the keyboard in the pane
  ASSERT_EQ(1, IoDetailFocus);
  // the popups answer with the item named here; the editor types "50"
  // (P04-P07's get descriptor H:4-7 reads the field's bits in place)
  static std::string answer;
  AnswerPopups([](const std::vector<IoMenuItem>& items) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text.toStdString() == answer) return static_cast<int>(i);
    return -1;
  });
  DialogExecHook = [](QDialog* d) {
    d->findChild<QLineEdit*>("edit")->setText("50");
    d->findChild<QPushButton*>("ok")->click();
    return d->result();
  };
  const struct {
    const char* register_;
    int key;
    const char* answer;
    int field;   // selected afterwards
    long data;   // the pane's data afterwards
  } steps[] = {
      {"*P0", Qt::Key_Up, "", 0, 0x00},              // the first field: the view moves instead
      {"*P0", Qt::Key_Right, "High", 0, 0x01},       // P00's value menu under its name
      {"*P0", Qt::Key_Down, "", 1, 0x01},
      {"*P0", Qt::Key_Down, "", 2, 0x01},
      {"*P0", Qt::Key_Down, "", 3, 0x01},
      {"*P0", Qt::Key_Down, "", 4, 0x01},
      {"*P0", Qt::Key_Down, "", 4, 0x01},            // the last field stays
      {"*P0", Qt::Key_Left, "値の変更(&C)..", 4, 0x51},  // P04-P07's number edited
      {"PM0", Qt::Key_Right, "", 0, 0x01},           // PM00 steps to 入力
      {"PM0", Qt::Key_Right, "", 0, 0x00},           // and round to 出力
      {"PM0", Qt::Key_Left, "", 0, 0x01},            // back round to 入力
  };
  std::string shown = "*P0";
  for (const auto& step : steps) {
    if (step.register_ != shown) {
      shown = step.register_;
      CursorTo(LineOf(shown));
      ClickPixel(pane->CellCentre(2, 4));
    }
    answer = step.answer;
    const size_t before = popups.size();
    PaneKey(step.key);
    EXPECT_EQ(step.field, IoCurrentEntry.selectedItem) << shown << " " << step.key;
    EXPECT_EQ(step.data, PaneData()) << shown << " " << step.key << ": " << PaneRow(2);
    EXPECT_EQ(*step.answer ? before + 1 : before, popups.size()) << shown << " " << step.key;
  }
  DialogExecHook = nullptr;
  EXPECT_TRUE(pane->Changed());
  EXPECT_EQ(0x00u, ReadTargetByte(0xFFF020)) << "nothing written before WR";
}

}  // namespace
