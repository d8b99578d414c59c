// The event dialogs on the demo: the access break from the Break window
// reaches BH and the Break window; the trigger texts of the address, access
// and range dialogs; a text the core refuses leaves the dialog open.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/events/event_tables.h"
#include "core/events/trace_mode.h"
#include "frontend/dialogs/break_point_dialog.h"
#include "frontend/dialogs/event_dialogs.h"
#include "frontend/dialogs/trace_mode_dialog.h"
#include "frontend/windows/tbreak_window.h"
#include "frontend/windows/window_kinds.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

// Checks the event dialogs at two levels. The static CommandTextOf functions are called directly,
// to compare the command text they build from field contents and chosen options. The dialogs
// themselves are filled in through their controls' object names and confirmed with OK, after which
// the core's state, a command's listing or the Break window shows what arrived. The fixture starts
// the demo, keeps the Break window as owner for the dialogs and reads listings back from the
// command window.
class EventDialogs : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
    brk = static_cast<TBreakWindow*>(Window(KindBreak));
    // Stops a test here if there is no Break window, so the bodies use brk unchecked.
    ASSERT_TRUE(brk);
  }
  // The command window's rows after the last prompt line that began with
  // the command.
  std::vector<std::string> Listing(const std::string& command) {
    // Walks back from the end to the newest prompt line with the command, so an earlier run of it
    // is ignored, then copies rows up to the next bare prompt. With the rows ">BH", "x", ">" last
    // goes from 3 down to 1 and only "x" is returned. If no row matches, last reaches 0 and
    // copying starts at the top.
    TypeLine(command);
    std::vector<std::string> rows = CommandRows(), lines;
    size_t last = rows.size();
    while (last > 0 && rows[last - 1].rfind(">" + command, 0) != 0) --last;
    for (size_t i = last; i < rows.size() && rows[i] != ">"; ++i) lines.push_back(rows[i]);
    return lines;
  }
  static bool AnyHas(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  TBreakWindow* brk = nullptr;
};

TEST_F(EventDialogs, AccessBreakTextsFollowTheChosenWords) {
  // The first number of the choice picks the access word (0 "R ", 1 "W ", 2 "RW"), the second the
  // size word (0 B, 1 H, 2 W, 3 ALL); -1 leaves the word out. Empty data drops its field with the
  // comma, so "1000" with {2, 3} gives "1000,RW,/ALL". The blanks that pad the words are part of
  // the expected text.
  struct Case {
    const char* address;
    const char* data;
    AccessChoice choice;
    const char* text;
  } cases[] = {
      {"1000", "", {2, 3}, "1000,RW,/ALL"},
      {"1000", "5A", {2, 0}, "1000,RW,5A,/  B"},
      {"main x", "5A\tjunk", {0, 1}, "main,R ,5A,/  H "},  // texts end at a blank or a control
      {"1000", "", {-1, -1}, "1000"},
      {"2000", "FF", {1, 2}, "2000,W ,FF,/  W"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, TV853ABrkDlg::CommandTextOf(c.address, c.data, c.choice)) << c.text;
  EXPECT_EQ("main,ex", TV853TrgDlg::CommandTextOf("main"));
}

TEST_F(EventDialogs, RangeTriggerTextsFollowTheCondition) {
  // The condition decides which addresses appear and which word ends the text. Condition 0 with no
  // upper address writes "*" for it, giving "100~*"; condition 3 uses the lower address alone and
  // writes "*" when that is empty; condition 8 ignores both addresses and adds no word. Without an
  // access choice the field stays empty but keeps its comma, as in "1000,,/ GE".
  struct Case {
    int condition;
    const char* lower;
    const char* upper;
    AccessChoice choice;
    const char* text;
  } cases[] = {
      {0, "100", "", {0, 1}, "100~*,R ,/  H ,/ IN"},
      {1, "100", "200", {2, 3}, "100~200,RW,/ALL,/OUT"},
      {8, "100", "200", {0, 1}, ",R ,/  H "},
      {3, "", "", {2, 3}, "*,RW,/ALL,/ GT"},
      {3, "1000", "", {2, 3}, "1000,RW,/ALL,/ GT"},
      {7, "1000", "", {-1, -1}, "1000,,/ GE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, TV853STrgDlg::CommandTextOf(c.condition, c.lower, c.upper, "", c.choice)) << c.text;
  // Data goes between the access word and the size word.
  EXPECT_EQ("1000,RW,12,/ALL,/ GT", TV853STrgDlg::CommandTextOf(3, "1000", "", "12", {2, 3}));
}

TEST_F(EventDialogs, AccessBreakFromTheBreakWindowReachesBhAndTheList) {
  Activate(brk);
  EXPECT_EQ(1, brk->CommandState(465));
  QString sentCaption;
  // Registered before the key press, because F7 opens the dialog and the answer has to be waiting
  // by then.
  AnswerDialog([&](QDialog* d) {
    sentCaption = d->windowTitle();
    d->findChild<QComboBox*>("combo100")->setEditText("1000");
    d->findChild<QComboBox*>("combo101")->setEditText("5A");
    d->findChild<QRadioButton*>("radio107")->setChecked(true);
    EXPECT_TRUE(d->findChild<QRadioButton*>("radio105")->isChecked()) << "アクセス is the default";
    SaveGrab(d, "access_break_dialog");
  });
  Key(brk, Qt::Key_F7);
  Serve();
  EXPECT_EQ(1, dialogs);
  EXPECT_EQ("アクセスブレーク設定", sentCaption.toStdString());
  // The accepted texts stand first in the histories, where the next dialog can offer them.
  EXPECT_EQ("1000", BreakAddressHistory.value(0).toStdString());
  EXPECT_EQ("5A", EventDataHistory.value(0).toStdString());
  const std::vector<std::string> bh = Listing("BH");
  EXPECT_TRUE(AnyHas(bh, "1000")) << "BH lists the break";
  EXPECT_TRUE(AnyHas(bh, "5A")) << "with its data";
  bool shown = false;
  for (uint64_t n = 1; n < brk->LineCount; ++n) shown |= Line(brk, n).find("1000") != std::string::npos;
  EXPECT_TRUE(shown) << "the Break window lists the hardware break";
  SaveGrab(brk, "break_window_access_break");
}

TEST_F(EventDialogs, RefusedTextsLeaveTheDialogOpen) {
  // the range dialog with " GT" and no lower address: the core refuses "*"
  TV853STrgDlg range(brk);
  // Condition 3 takes one address, so the lower box stays enabled and the upper one is disabled.
  range.findChild<QComboBox*>("combo112")->setCurrentIndex(3);
  EXPECT_TRUE(range.findChild<QComboBox*>("combo100")->isEnabled());
  EXPECT_FALSE(range.findChild<QComboBox*>("combo111")->isEnabled());
  range.findChild<QComboBox*>("combo100")->setEditText("");
  range.findChild<QPushButton*>("ok")->click();
  // The dialog is never run modally here; its result alone tells whether the click on OK accepted
  // it.
  EXPECT_NE(QDialog::Accepted, range.result());
  SaveGrab(&range, "range_trigger_dialog");
  // the same with an address goes through
  range.findChild<QComboBox*>("combo100")->setEditText("1000");
  range.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(QDialog::Accepted, range.result());
  EXPECT_TRUE(AnyHas(Listing("TRG"), "1000"));
  // condition 8 disables both addresses
  range.findChild<QComboBox*>("combo112")->setCurrentIndex(8);
  EXPECT_FALSE(range.findChild<QComboBox*>("combo100")->isEnabled());

  TV853ABrkDlg access(brk);
  access.findChild<QComboBox*>("combo100")->setEditText("nosuchname");
  access.findChild<QPushButton*>("ok")->click();
  EXPECT_NE(QDialog::Accepted, access.result());
  EXPECT_EQ(0, BreakEventCount) << "nothing set";
}

TEST_F(EventDialogs, TraceModeDialogShowsAndSendsTheMode) {
  // Sets a known mode first, since the dialog reads its initial values from the core.
  TypeLine("TRC 100,16K,ADD");
  TTrcModeDlg dialog(brk);
  EXPECT_EQ("100", dialog.findChild<QLineEdit*>("edit100")->text().toStdString());
  EXPECT_EQ("16K", dialog.findChild<QLineEdit*>("edit101")->text().toStdString());
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("radio102")->isChecked()) << "加算";
  SaveGrab(&dialog, "trace_mode_dialog");
  EXPECT_EQ("100,16K,ADD", TTrcModeDlg::CommandTextOf("100", "16K", true));
  // The delay text ends at the first blank, so "200 junk" sends 200; false selects CLEAR in place
  // of ADD.
  EXPECT_EQ("200,4,CLEAR", TTrcModeDlg::CommandTextOf("200 junk", "4", false));
  dialog.findChild<QLineEdit*>("edit100")->setText("200");
  dialog.findChild<QRadioButton*>("radio103")->setChecked(true);
  dialog.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  u16 delay = 0, mode = 0, add = 0;
  GetTraceMode(&delay, &mode, &add);
  EXPECT_EQ(200, delay);
  // The divider was not edited, so the 16K the dialog read has to come back unchanged.
  EXPECT_STREQ("16K", TraceDividerName(mode));
  EXPECT_EQ(0, add);
  // a bad divider is refused and the dialog stays open
  TTrcModeDlg bad(brk);
  bad.findChild<QLineEdit*>("edit101")->setText("3");
  bad.findChild<QPushButton*>("ok")->click();
  EXPECT_NE(QDialog::Accepted, bad.result());
}

}  // namespace
