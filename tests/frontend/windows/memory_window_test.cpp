// The Memory window on the demo program: the display modes keep the top
// line's address, the address dialog's limits and its lines that start at
// the address asked for, data entry that the D command then shows (also
// across the end of a line wider than the window), and a window over the
// whole 32-bit address space.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/runtime/core_status.h"
#include "frontend/app/ks_frame.h"
#include "frontend/windows/tmemory_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/demo_windows_support.h"

namespace {

class MemoryWindow : public DemoWindowsTest {
 protected:
  TMemoryWindow* Memory() const { return AsMemoryWindow(WindowOfKind(KindMemory)); }
  // The status bar's text after the heartbeat took the core's status.
  std::string Status() {
    Tick();
    return Frame()->StatusText().toStdString();
  }
};

TEST_F(MemoryWindow, WordDisplayHalvesTheItemsAndKeepsTheTopAddress) {
  StartDemo({KindMemory});
  ASSERT_TRUE(Memory());
  Focus(Memory());
  ASSERT_TRUE(Memory()->SetMemoryAddress(0xFF8100, 0));
  EXPECT_EQ(0, Row(Memory(), 0).find("00FF8100")) << Row(Memory(), 0);
  EXPECT_EQ(16u, Memory()->ViewRecord().itemsPerLine);
  const u64 byteLines = Memory()->LineCount;
  Memory()->EvChar('w');
  EXPECT_EQ(8u, Memory()->ViewRecord().itemsPerLine);
  EXPECT_EQ(2u, Memory()->ViewRecord().itemSize);
  EXPECT_EQ(0xFF8100u, Memory()->LineAddress(Memory()->TopLine));
  EXPECT_EQ(0, Row(Memory(), 0).find("00FF8100")) << Row(Memory(), 0);
  EXPECT_EQ(byteLines, Memory()->LineCount) << "8 halfwords are 16 bytes a line";
  Memory()->EvChar('D');
  EXPECT_EQ(4u, Memory()->ViewRecord().itemsPerLine);
  EXPECT_EQ(0xFF8100u, Memory()->LineAddress(Memory()->TopLine));
  Memory()->EvChar('b');
  SaveGrab(Memory(), "memory_modes");
}

TEST_F(MemoryWindow, TheCursorItemShiftsTheItemsByAThirdAndFloatsAreOneItem) {
  StartDemo({KindMemory});
  Focus(Memory());
  Memory()->EvChar('c');
  ASSERT_TRUE(Memory()->SetMemoryAddress(0xFF8000, 128));
  ASSERT_LT(Memory()->Columns(), 11 + 128) << "the line is wider than the window";
  EXPECT_EQ(0, Memory()->FirstVisibleItem);
  int moves = 0;
  while (Memory()->FirstVisibleItem == 0 && moves < 128) {
    Memory()->CursorRight();
    ++moves;
  }
  const int visible = moves;  // the first item past the window shifted it
  EXPECT_EQ(std::max(1, visible / 3), Memory()->FirstVisibleItem) << visible;
  EXPECT_EQ(0xFF8000u + visible, Memory()->CursorItemAddress());
  EXPECT_EQ(0, Row(Memory(), Memory()->CursorRow).find("00FF8000   ")) << "the address column stays";
  // a short float line: one item, its whole value the cursor item
  TypeLine("ES FF8100,1.5");
  Memory()->EvChar('s');
  ASSERT_TRUE(Memory()->SetMemoryAddress(0xFF8100, 0));
  QString address, item;
  Memory()->CursorAddressText(&address, &item);
  EXPECT_EQ("00FF8100", address.toStdString());
  EXPECT_EQ("1.500000e+00", item.toStdString());
  Memory()->CursorRight();
  EXPECT_EQ(0xFF8104u, Memory()->CursorItemAddress()) << "the next line";
}

TEST_F(MemoryWindow, AddressDialogLimitsTheColumnsAndStartsLinesAtTheAddress) {
  StartDemo({KindMemory});
  Focus(Memory());
  Memory()->EvChar('c');  // ASCII
  const struct {
    const char* address;
    const char* columns;
    bool accepted;
    const char* status;
  } cases[] = {
      {"FF8100", "129", false, "データ指定が誤りです"},
      {"FF8100", "128", true, ""},
      {"500000", "16", false, "バス／アドレス／マップエラー"},
  };
  for (const auto& c : cases) {
    dialogsSeen.clear();
    bool accepted = false;
    Answer({[&](QDialog* d) {
      d->findChild<QLineEdit*>("edit101")->setText(c.columns);
      TypeAndOk("combo100", c.address)(d);
      accepted = d->result() == QDialog::Accepted;
      return accepted ? d->result() : Cancel()(d);
    }});
    Frame()->ShowStatusText(QString());
    Memory()->EvChar('A');
    EXPECT_EQ(c.accepted, accepted) << c.columns << ": a refusal keeps the dialog open";
    if (c.accepted) {
      EXPECT_EQ(std::stoul(c.columns), Memory()->ViewRecord().itemsPerLine);
    } else {
      EXPECT_NE(Status().find(c.status), std::string::npos) << c.address << "," << c.columns;
    }
    (void)c.columns;
  }
  // bytes, 3 a line: the line starts at the address asked for, though the
  // range's start is no multiple of 3 bytes away
  Memory()->EvChar('b');
  ASSERT_TRUE(Memory()->SetMemoryAddress(0xFF8100, 3));
  EXPECT_EQ(0xFF8100u, Memory()->CursorItemAddress());
  EXPECT_NE(Rows(Memory())[Memory()->CursorRow].find("00FF8100"), std::string::npos);
}

TEST_F(MemoryWindow, DataEntryWritesWhatTheDumpThenShows) {
  StartDemo({KindMemory});
  Focus(Memory());
  ASSERT_TRUE(Memory()->SetMemoryAddress(0xFF8200, 0));
  Memory()->EvChar('w');
  QString nextAddress;
  Answer({[&](QDialog* d) {
    // two entries in a row, then Cancel
    TypeAndOk("combo102", "1234")(d);
    nextAddress = d->findChild<QComboBox*>("combo100")->currentText();
    TypeAndOk("combo102", "ABCD 5678")(d);
    d->findChild<QPushButton*>("cancel")->click();
    return d->result();
  }});
  Memory()->EvChar('E');
  EXPECT_EQ((QStringList{"ﾃﾞｰﾀ設定"}), dialogsSeen);
  EXPECT_EQ("00FF8202", nextAddress.toStdString()) << "the cursor advanced by the bytes written";
  EXPECT_EQ(0xFF8206u, Memory()->CursorItemAddress()) << "after three halfwords";
  EXPECT_NE(CommandOutput("DW FF8200,FF8207").find("1234 ABCD 5678"), std::string::npos)
      << CommandOutput("DW FF8200,FF8207");
  EXPECT_NE(Row(Memory(), Memory()->CursorRow).find("1234 ABCD 5678"), std::string::npos)
      << Row(Memory(), Memory()->CursorRow);
  SaveGrab(Memory(), "memory_after_entry");
}

// 32 bytes a line, wider than the window: the entry that ends a line goes
// on at the next line's item, and the data box keeps the data selected, so
// that the next typing replaces it.
TEST_F(MemoryWindow, DataEntryInALineWiderThanTheWindowGoesOnToTheNextLine) {
  StartDemo({KindMemory});
  Focus(Memory());
  TypeLine("F FF8100,FF813F,0");
  ASSERT_TRUE(Memory()->SetMemoryAddress(0xFF8100, 32));
  Settle();  // painted: the window takes the line's geometry
  ASSERT_EQ(32, Memory()->ItemsPerLine);
  ASSERT_LT(Memory()->Columns(), 11 + 32 * 3) << "the line is wider than the window";
  while (Memory()->CursorItemAddress() < 0xFF811D) Memory()->CursorRight();
  ASSERT_EQ(0xFF811Du, Memory()->CursorItemAddress());
  QStringList addresses, dataShown;
  Answer({[&](QDialog* d) {
    d->show();
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    auto* address = d->findChild<QComboBox*>("combo100");
    auto* data = d->findChild<QComboBox*>("combo102");
    for (const char* typed : {"'ABCD'", "11"}) {
      EXPECT_EQ(data, QApplication::focusWidget());
      QTest::keyClicks(QApplication::focusWidget(), typed);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      addresses << address->currentText();
      dataShown << data->currentText();
    }
    return Cancel()(d);
  }});
  Memory()->EvChar('E');
  EXPECT_EQ((QStringList{"00FF8121", "00FF8122"}), addresses);
  EXPECT_EQ((QStringList{"'ABCD'", "11"}), dataShown) << "the data box keeps the data";
  EXPECT_EQ(0xFF8122u, Memory()->CursorItemAddress());
  EXPECT_NE(CommandOutput("DB FF8118,FF8127").find("41 42 43  44 11 00"), std::string::npos)
      << CommandOutput("DB FF8118,FF8127");
  EXPECT_NE(CommandOutput("DB FF8100,FF8107").find("00 00 00 00 00 00 00 00"), std::string::npos)
      << "nothing at the start of the first line: " << CommandOutput("DB FF8100,FF8107");
}

TEST_F(MemoryWindow, RealtimeRamDialogSendsBaseAndTime) {
  StartDemo({KindMemory});
  Focus(Memory());
  QStringList shown;
  bool refusedStaysOpen = false;
  Answer({[&](QDialog* d) {
    shown << d->findChild<QComboBox*>("combo100")->currentText() << d->findChild<QComboBox*>("combo102")->currentText();
    TypeAndOk("combo100", "123")(d);  // no multiple of 1 KB
    refusedStaysOpen = d->result() != QDialog::Accepted;
    d->findChild<QComboBox*>("combo100")->setEditText("FF8000");
    return TypeAndOk("combo102", "500")(d);
  }});
  Memory()->EvChar('r');
  EXPECT_EQ((QStringList{"ﾘｱﾙﾀｲﾑRAM設定"}), dialogsSeen);
  EXPECT_EQ((QStringList{"00000000", "OFF"}), shown) << "the current settings first";
  EXPECT_TRUE(refusedStaysOpen);
  const std::string out = CommandOutput("RTM");
  EXPECT_NE(out.find("00FF8000"), std::string::npos) << out;
  EXPECT_NE(out.find("500 msec"), std::string::npos) << out;
  EXPECT_EQ("FF8000", Memory()->AddressHistory.value(0).toStdString()) << "the base to the front of the history";
}

TEST_F(MemoryWindow, TheWholeAddressSpaceIsNeverEmpty) {
  // no MAP line: one range over the whole 32-bit space
  StartDemo({KindMemory}, {"INIT_PC 0", "INIT_SP FFEFF0"});
  Focus(Memory());
  EXPECT_EQ(0x10000000u, Memory()->LineCount) << "16 bytes a line";
  Memory()->EvChar('c');
  ASSERT_TRUE(Memory()->SetMemoryAddress(0xFFFFFF00u, 1));
  EXPECT_EQ(0x100000000ull, Memory()->LineCount) << "a byte a line: 2^32 lines";
  EXPECT_EQ(0xFFFFFF00u, Memory()->TopLine);
  EXPECT_EQ(999, Memory()->ScrollThumb());
  // an address in the last page: the page stays full, the address lower
  ASSERT_TRUE(Memory()->SetMemoryAddress(0xFFFFFFFEu, 0));
  EXPECT_EQ(Memory()->LineCount - Memory()->Rows(), Memory()->TopLine) << "the last page, full";
  EXPECT_EQ(0xFFFFFFFEu, Memory()->CursorItemAddress());
  EXPECT_EQ(0, Row(Memory(), Memory()->Rows() - 1).find("FFFFFFFF")) << Row(Memory(), Memory()->Rows() - 1);
  EXPECT_EQ(1000, Memory()->ScrollThumb());
  SaveGrab(Memory(), "memory_address_space_end");
}

}  // namespace
