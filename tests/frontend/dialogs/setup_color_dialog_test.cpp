// The colour dialog: the bars change the chosen colour of a copy and are
// reached from the keyboard, OK gives it to the window and the project file
// keeps it; the code window's colours reach the second code window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "frontend/app/command_table.h"
#include "frontend/app/project.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/setup_color_dialog.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

// Tests the colour dialog alone and through the menu command. Three bars, scroll100 to scroll102,
// hold red, green and blue of the entry selected in list103, and they edit the dialog's own copy.
// Only OK passes that copy to the layout records, from which the project file is written. The
// tests that use the menu register their answer before triggering the action, then let it settle
// and read the records.
class ColourDialog : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
  }
};

TEST_F(ColourDialog, BarsPageAndClampWithinTheirRange) {
  SetupColorDialog dialog(nullptr, KindBreak);
  // The dialog opens on the given window's background; each such window has its background at
  // twice its kind and its text one row later.
  EXPECT_EQ(2 * KindBreak, dialog.findChild<QListWidget*>("list103")->currentRow());
  auto* red = dialog.findChild<QScrollBar*>("scroll100");
  red->setValue(250);
  // A page is 16 steps: 250 + 16 would be 266 and stops at 255, and below 10 - 16 would be -6 and
  // stops at 0.
  red->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(255, red->value());
  red->setValue(10);
  red->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(0, red->value());
  const u32 before = LayoutRecord(KindBreak).background;
  red->setValue(0x12);
  // Red is the lowest byte of a colour.
  EXPECT_EQ(0x12u, dialog.EntryColour(2 * KindBreak) & 0xFF) << "the copy changes at once";
  EXPECT_EQ(before, LayoutRecord(KindBreak).background) << "the layout only after OK";
  EXPECT_EQ(SetupColorDialog::EntryCount, dialog.findChild<QListWidget*>("list103")->count());
}

TEST_F(ColourDialog, BarsAreReachedFromTheKeyboard) {
  SetupColorDialog dialog(nullptr, KindBreak);
  dialog.show();
  dialog.activateWindow();
  // Focus and Alt shortcuts work only in an active window, so the keys must wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto bar = [&](int id) { return dialog.findChild<QScrollBar*>(QString("scroll%1").arg(id)); };
  // each bar's letter gives it the focus, and the arrow keys move it
  const struct {
    // Red comes last, so the focus is on bar 100 when the Tab checks after the loop expect 101 and
    // then 102.
    Qt::Key letter;
    int id;
  } letters[] = {{Qt::Key_G, 101}, {Qt::Key_B, 102}, {Qt::Key_R, 100}};
  for (const auto& l : letters) {
    QTest::keyClick(&dialog, l.letter, Qt::AltModifier);
    ASSERT_EQ(bar(l.id), QApplication::focusWidget()) << l.id;
    // its label shows which bar the keys move
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      // Skips labels that belong to no bar.
      if (!label->buddy() || !label->buddy()->objectName().startsWith("scroll")) continue;
      EXPECT_EQ(label->buddy() == bar(l.id), label->font().bold()) << label->text().toStdString();
    }
    // From 100 the keys give 101, then 117 after a page of 16, then 116, then the maximum of 255.
    bar(l.id)->setValue(100);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(101, bar(l.id)->value()) << l.id;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(117, bar(l.id)->value()) << l.id;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(116, bar(l.id)->value()) << l.id;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(255, bar(l.id)->value()) << l.id;
  }
  // Tab goes from bar to bar
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(bar(101), QApplication::focusWidget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(bar(102), QApplication::focusWidget());
}

TEST_F(ColourDialog, OkGivesTheColourToTheWindowAndTheProjectKeepsIt) {
  AnswerDialog([this](QDialog* d) {
    d->findChild<QListWidget*>("list103")->setCurrentRow(2 * KindBreak + 1);  // Break Text
    d->findChild<QScrollBar*>("scroll100")->setValue(0x20);
    d->findChild<QScrollBar*>("scroll101")->setValue(0x40);
    d->findChild<QScrollBar*>("scroll102")->setValue(0x80);
    SaveGrab(d, "colour_dialog");
  });
  Action(CmColour)->trigger();
  Settle();
  EXPECT_EQ(1, dialogs);
  // Blue is the high byte: 0x80, 0x40 and 0x20 make 0x804020, which is the decimal 8405024
  // expected in the project file.
  EXPECT_EQ(0x804020u, LayoutRecord(KindBreak).text);
  Exit(1);
  EXPECT_NE(std::string::npos, ProjectBytes().find(",[16777215,8405024,")) << ProjectBytes();
}

TEST_F(ColourDialog, TheCodeWindowsColoursReachItsFollowers) {
  AnswerDialog([](QDialog* d) {
    d->findChild<QListWidget*>("list103")->setCurrentRow(26);  // Code Line No.
    // Only green is changed, hence the shift by 8 when the record is checked.
    d->findChild<QScrollBar*>("scroll101")->setValue(0x99);
  });
  Action(CmColour)->trigger();
  Settle();
  const u32 number = LayoutRecord(KindCode).lineNumber;
  EXPECT_EQ(0x99u, (number >> 8) & 0xFF);
  EXPECT_EQ(number, LayoutRecord(KindCode1).lineNumber);
  EXPECT_EQ(number, LayoutRecord(KindHistory).lineNumber);
  EXPECT_EQ(number, LayoutRecord(KindCommand).lineNumber);
}

}  // namespace
