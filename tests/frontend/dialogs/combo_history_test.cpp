// The dialogs' shared helpers on the demo: each of the seven combo-box
// histories keeps at most 30 texts of at most 29 characters, newest first,
// without duplicates, whichever dialog fills it; the boxes take no more than
// their histories keep and take a text as typed, never completed from the
// history; dialogs open centred over the main frame and on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/break_point_dialog.h"
#include "frontend/dialogs/code_line_dialog.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/event_dialogs.h"
#include "frontend/dialogs/find_dialog.h"
#include "frontend/dialogs/history_dialogs.h"
#include "frontend/dialogs/ins_watch_string_dialog.h"
#include "frontend/dialogs/inspect_dialogs.h"
#include "frontend/dialogs/memory_dialogs.h"
#include "frontend/dialogs/reg_set_dialog.h"
#include "frontend/dialogs/trace_mode_dialog.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tks_window.h"
#include "frontend/windows/tsub_window.h"
#include "frontend/windows/window_kinds.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

// Opens dialogs from test code and answers them without a user. Where a dialog runs modally, a
// test first sets DialogExecHook and then calls what opens it; the hook finds a box by its object
// name, enters text, clicks a button and returns the dialog's result. The histories are global
// lists that keep their texts after a dialog closes, so later cases can meet them. The hook is
// global too and refers to objects of the running test, so the tests that set it put it back to
// null at their end. The other tests build the dialogs themselves.
class ComboHistories : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
  }
  // The next dialog gets text in its combo box of that name, then OK; the
  // box's own limit is noted.
  void Answer(const char* combo, const QString& text) {
    // combo and text are captured by value because the hook runs after Answer has returned.
    DialogExecHook = [this, combo, text](QDialog* d) {
      auto* box = d->findChild<QComboBox*>(combo);
      EXPECT_TRUE(box) << combo;
      if (!box) return 0;
      limit = box->lineEdit()->maxLength();
      // The line edit cuts the text to its maximum length here, so the dialog sees 29 characters
      // of the 40 given.
      box->setEditText(text);
      // click runs the button's handler before it returns, so the result is already set on the
      // next line.
      d->findChild<QPushButton*>("ok")->click();
      return d->result();
    };
  }
  int limit = 0;
};

// "Tnn" followed by x up to 40 characters.
QString LongText(int n) { return QString("T%1").arg(n, 2, 10, QChar('0')).leftJustified(40, 'x'); }

TEST_F(ComboHistories, SevenHistoriesKeepThirtyTextsOfTwentyNineCharacters) {
  QWidget* owner = MainFrame;
  TSubWindow* brk = Window(KindBreak);
  ASSERT_TRUE(brk);
  // This history holds CP932 byte strings and is no QStringList like the others; converting it
  // lets one loop check all seven.
  auto findHistory = [] {
    QStringList texts;
    for (const std::string& t : FindHistory) texts << FromCp932(t);
    return texts;
  };
  struct Case {
    const char* history;
    const char* combo;
    std::function<void()> open;
    std::function<QStringList()> read;
  } cases[] = {
      {"ChangeDataHistory", "combo100", [&] { RunInsChgDialog(owner, [](const QString&) { return true; }); },
       [] { return ChangeDataHistory; }},
      {"IndexRangeHistory", "combo100", [&] { RunInsRngDialog(owner, [](const QString&) { return true; }); },
       [] { return IndexRangeHistory; }},
      {"ExpressionHistory", "combo101", [&] { AskInspectOrWatchExpression(owner, InsWatchString::Watch); },
       [] { return ExpressionHistory; }},
      {"BreakAddressHistory", "combo100", [&] { RunAddressTriggerDialog(owner); }, [] { return BreakAddressHistory; }},
      {"EventDataHistory", "combo101", [&] { RunAccessTriggerDialog(owner); }, [] { return EventDataHistory; }},
      {"UpperAddressHistory", "combo111", [&] { RunRangeTriggerDialog(owner); }, [] { return UpperAddressHistory; }},
      {"SearchTextHistory", "combo101", [&] { brk->FindText(false, 0, static_cast<int64_t>(brk->LineCount)); },
       findHistory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    // 31 texts are one more than a history keeps, so T00 is pushed out and the list runs from T30
    // at the front to T01 at the back.
    for (int n = 0; n < 31; ++n) {
      Answer(c.combo, LongText(n));
      c.open();
      EXPECT_EQ(ComboTextLimit, limit) << "the box takes what the history keeps";
    }
    QStringList h = c.read();
    ASSERT_EQ(ComboHistoryLimit, h.size()) << "the oldest went";
    EXPECT_EQ(LongText(30).left(29), h.front()) << "newest first, cut to 29";
    EXPECT_EQ(LongText(1).left(29), h.back());
    for (const QString& t : h) EXPECT_LE(t.size(), ComboTextLimit);
    // a text given again moves to the front and stays once
    Answer(c.combo, LongText(10));
    c.open();
    h = c.read();
    EXPECT_EQ(ComboHistoryLimit, h.size());
    EXPECT_EQ(LongText(10).left(29), h.front());
    // Size alone would not show a duplicate in a list cut at its limit, hence the count.
    EXPECT_EQ(1, h.count(LongText(10).left(29)));
  }
  DialogExecHook = nullptr;
}

// A combo box takes the text as typed: "100" stays "100" though "1000"
// stands in the history.
TEST_F(ComboHistories, TypedTextIsNotCompletedFromTheHistory) {
  QWidget* owner = MainFrame;
  // The memory dialogs take their histories by pointer, so plain lists of the test serve here and
  // must outlive each dialog.
  QStringList addresses, data;
  struct Case {
    const char* dialog;
    const char* combo;
    QStringList* history;
    std::function<void()> open;
  } cases[] = {
      {"InsRngDialog", "combo100", &IndexRangeHistory,
       [&] { RunInsRngDialog(owner, [](const QString&) { return true; }); }},
      {"InsChgDialog", "combo100", &ChangeDataHistory,
       [&] { RunInsChgDialog(owner, [](const QString&) { return true; }); }},
      {"InsWatchString", "combo101", &ExpressionHistory,
       [&] { AskInspectOrWatchExpression(owner, InsWatchString::Watch); }},
      {"access break", "combo100", &BreakAddressHistory, [&] { RunAccessBreakDialog(owner); }},
      {"address trigger", "combo100", &BreakAddressHistory, [&] { RunAddressTriggerDialog(owner); }},
      {"access trigger data", "combo101", &EventDataHistory, [&] { RunAccessTriggerDialog(owner); }},
      {"range trigger", "combo111", &UpperAddressHistory, [&] { RunRangeTriggerDialog(owner); }},
      {"MemAdrDialog", "combo100", &addresses,
       [&] {
         MemAdrDialog d(owner, &addresses, 16, nullptr);
         ExecDialog(&d);
       }},
      {"MemEnterDialog address", "combo100", &addresses,
       [&] {
         MemEnterDialog d(owner, &addresses, &data, nullptr);
         ExecDialog(&d);
       }},
      {"MemEnterDialog data", "combo102", &data,
       [&] {
         MemEnterDialog d(owner, &addresses, &data, nullptr);
         ExecDialog(&d);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // "1000" has to be in the box's own history before the dialog opens, or there would be nothing
    // to complete from.
    PushComboHistory(c.history, "1000");
    QString typed;
    DialogExecHook = [&](QDialog* d) {
      auto* box = d->findChild<QComboBox*>(c.combo);
      EXPECT_TRUE(box);
      if (!box) return 0;
      // The dialog must be shown and active for the box to take the focus and treat the keys as a
      // user's.
      d->show();
      d->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      box->setFocus();
      box->lineEdit()->clear();
      // The keys go in one at a time, as completion would act on typing and not on setEditText.
      QTest::keyClicks(box, "100");
      typed = box->currentText();
      d->findChild<QPushButton*>("cancel")->click();
      return d->result();
    };
    c.open();
    EXPECT_EQ("100", typed.toStdString());
  }
  DialogExecHook = nullptr;
}

// A dialog that offers a text in the box that has the focus shows it
// selected: the first key typed replaces it.
TEST_F(ComboHistories, OfferedTextsAreReplacedByTyping) {
  QWidget* owner = MainFrame;
  QStringList values{"0x00000200"}, addresses{"00FF8000"}, data{"12"};
  PushComboHistory(&IndexRangeHistory, "0,7");
  struct Case {
    const char* dialog;
    std::function<QDialog*()> make;
  } cases[] = {
      {"RegSetDialog", [&] { return new RegSetDialog(owner, "PC", &values); }},
      {"MemEnterDialog", [&] { return new MemEnterDialog(owner, &addresses, &data, nullptr); }},
      {"MemAdrDialog", [&] { return new MemAdrDialog(owner, &addresses, 16, nullptr); }},
      {"InsRngDialog", [&] { return new InspectTextDialog(owner, "InsRngDialog", "範囲指定", "範囲(&R)",
                                                          &IndexRangeHistory, {}, nullptr); }},
      {"HistOffsetDialog", [&] { return new HistOffsetDialog(owner); }},
      {"TTrcModeDlg", [&] { return new TTrcModeDlg(owner); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // Destroying a QDialog takes it out of its parent's children, so the frame does not delete it
    // a second time.
    std::unique_ptr<QDialog> d(c.make());
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    auto* combo = qobject_cast<QComboBox*>(focus);
    // An editable combo box holds the focus on behalf of its line edit, so the widget with the
    // focus may be either.
    auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(focus);
    ASSERT_TRUE(edit) << focus->metaObject()->className();
    // An empty box would end up with "7" whether or not selection works, so the check below would
    // prove nothing.
    ASSERT_FALSE(edit->text().isEmpty()) << "a text is offered";
    // An offered text that is not selected would stay and gain a 7, so "0,7" might become "0,77".
    QTest::keyClick(focus, Qt::Key_7);
    EXPECT_EQ("7", edit->text().toStdString());
  }
}

// The edit boxes take no more than the texts their buffers hold: 29
// characters for a 30-byte text, 126 for the break point's command.
TEST_F(ComboHistories, EditBoxesTakeWhatTheirTextsHold) {
  QWidget* owner = MainFrame;
  QStringList history;
  struct Case {
    const char* dialog;
    std::function<QDialog*()> make;
    const char* edit;
    int limit;
  } cases[] = {
      {"CodeLineDialog", [&] { return new CodeLineDialog(owner); }, "edit101", 29},
      {"BreakPointDialog pass", [&] { return new BreakPointDialog(owner); }, "edit101", 29},
      {"BreakPointDialog command", [&] { return new BreakPointDialog(owner); }, "edit102", 126},
      {"HistFadrDialog", [&] { return new HistFadrDialog(owner); }, "edit100", 29},
      {"HistOffsetDialog", [&] { return new HistOffsetDialog(owner); }, "edit100", 29},
      {"HistEventDialog", [&] { return new HistEventDialog(owner, TraceEventSettings{}); }, "edit128", 29},
      {"TTrcModeDlg delay", [&] { return new TTrcModeDlg(owner); }, "edit100", 29},
      {"TTrcModeDlg divider", [&] { return new TTrcModeDlg(owner); }, "edit101", 29},
      {"MemAdrDialog", [&] { return new MemAdrDialog(owner, &history, 8, nullptr); }, "edit101", 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    std::unique_ptr<QDialog> dialog(c.make());
    auto* edit = dialog->findChild<QLineEdit*>(c.edit);
    ASSERT_TRUE(edit);
    // 200 characters exceed both limits, and setText cuts at the maximum length as typing does, so
    // the size left is the limit.
    edit->setText(QString(200, '7'));
    EXPECT_EQ(c.limit, edit->text().size());
  }
}

// Centring: over the frame's centre; a frame partly off the screen to the
// left gives x 0; a dialog that would pass the screen's right or bottom
// edge ends on it.
TEST_F(ComboHistories, DialogsOpenCentredOverTheFrameAndOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Geometry set on a maximised or full-screen window would not give the frames wanted below.
  MainFrame->showNormal();
  BreakPointDialog dialog(MainFrame);
  dialog.adjustSize();
  const QSize size = dialog.frameGeometry().size();
  ASSERT_LT(size.width(), screen.width() / 2);
  enum Expect { Centred, AtLeftEdge, OnRightAndBottomEdges };
  const struct {
    QRect frame;
    Expect expect;
  } cases[] = {
      {QRect(100, 50, 600, 400), Centred},
      {QRect(-500, 20, 600, 400), AtLeftEdge},
      {QRect(screen.width() - 100, screen.height() - 60, 160, 100), OnRightAndBottomEdges},
  };
  // With the frame 600 wide at -500, its centre lies near -200, so a centred dialog would start
  // left of the screen. In the last case the centre is 20 pixels from the right edge and 10 from
  // the bottom, so the dialog would pass both.
  for (const auto& c : cases) {
    MainFrame->setGeometry(c.frame);
    Settle();
    // Read back after the move, since the window system adds borders and may not place the frame
    // exactly as asked.
    const QRect frame = MainFrame->frameGeometry();
    CenterOnMainWindow(&dialog);
    const QRect placed(dialog.pos(), size);
    switch (c.expect) {
      case Centred:
        // One pixel is allowed because halving odd sizes rounds.
        EXPECT_LE(std::abs(placed.center().x() - frame.center().x()), 1);
        EXPECT_LE(std::abs(placed.center().y() - frame.center().y()), 1);
        break;
      case AtLeftEdge:
        EXPECT_EQ(0, placed.left());
        EXPECT_LE(std::abs(placed.center().y() - frame.center().y()), 1);
        break;
      case OnRightAndBottomEdges:
        // QRect::right is left + width - 1, the last pixel inside, so one is added to compare with
        // the width.
        EXPECT_EQ(screen.width(), placed.right() + 1);
        EXPECT_EQ(screen.height(), placed.bottom() + 1);
        break;
    }
  }
}

}  // namespace
