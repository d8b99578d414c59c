// The History window's frame-jump dialog on the demo: a frame number with
// white space around it (ASCII or the ideographic space of a Japanese input
// method) is taken as the digits it checked.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "frontend/dialogs/history_dialogs.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

class HistoryDialogs : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
  }
};

TEST_F(HistoryDialogs, FrameJumpTakesTheNumberWithoutItsWhiteSpace) {
  const struct {
    const char* text;  // UTF-8
    u32 frame;
  } cases[] = {
      {"\u300012", 12},       // ideographic space before
      {"345\u3000", 345},     // and after
      {" 7 ", 7},             // ASCII blanks
      {"\t40\t", 40},
      {"\u3000 9\u3000", 9},  // both kinds
  };
  for (const auto& c : cases) {
    HistFadrDialog dialog(nullptr);
    dialog.findChild<QLineEdit*>("edit100")->setText(QString::fromUtf8(c.text));
    dialog.findChild<QPushButton*>("ok")->click();
    EXPECT_EQ(QDialog::Accepted, dialog.result()) << c.text;
    EXPECT_EQ(c.frame, dialog.Frame()) << c.text;
  }
}

}  // namespace
