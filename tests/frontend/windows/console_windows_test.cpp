// The command and code windows in the real application on the demo's
// target: typing commands, stepping and running from the code window, the
// legend and status texts of the heartbeat, find, copy and paste, and the
// "System Error" box of a hung target.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"
#include "core/console/text_screen.h"
#include "core/console/output_history.h"
#include "core/keys/line_editor.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "core/target/target_run_state.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_client.h"
#include "frontend/app/status_bar.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/heartbeat.h"
#include "frontend/windows/tcmd_window.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {

class ConsoleWindows : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    WriteProject(StandardProject());
    ASSERT_EQ(Start(), -1);
    command = AsCommandWindow(CommandWindow);
    code = AsCodeWindow(WindowOfKind(KindCode));
    ASSERT_TRUE(command && code);
    Focus(command);
  }

  void Focus(TMainWindow* w) {
    Frame()->Client()->setActiveSubWindow(w);
    w->View()->setFocus();
    w->ViewFocusIn();  // the offscreen platform may not deliver it
    Settle();
  }

  // Types text and Enter into the window as key events.
  void Type(TMainWindow* w, const std::string& text, bool enter = true) {
    for (char c : text) {
      for (int i = 0; i < 10 && CoreStatusWord == 0x4000; ++i) Tick();
      QTest::keyClicks(w->View(), QString(QChar(c)));
    }
    if (enter) QTest::keyClick(w->View(), Qt::Key_Return);
    Tick();
  }
  void Key(TMainWindow* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w->View(), key, modifiers);
    Tick();
  }

  // The window's row as it shows it (UTF-8).
  static std::string RowOf(TMainWindow* w, int row) {
    const int length = w->FetchRow(row);
    return FromCp932(std::string_view(RowTextBuffer, length)).toStdString();
  }
  static std::vector<std::string> Rows(TMainWindow* w) {
    std::vector<std::string> rows;
    for (int r = 0; r < w->Rows(); ++r) rows.push_back(RowOf(w, r));
    return rows;
  }
  static bool HasRow(TMainWindow* w, const std::string& text) {
    for (const std::string& row : Rows(w))
      if (row == text) return true;
    return false;
  }
  // The window row whose attribute at column 9 is the PC fill, -1 none.
  static int PcRow(TMainWindow* w) {
    for (int r = 0; r < w->Rows(); ++r) {
      w->FetchRow(r);
      if (RowAttrBuffer[9] == 0x60) return r;
    }
    return -1;
  }
  QString AddressPane() const {
    TKSText* pane = Frame()->StatusBar()->AddressPane();
    return pane ? pane->Text() : QString();
  }

  // The demo: a counting loop assembled into the internal RAM.
  void AssembleDemo() {
    Type(command, "A FF8000");
    for (const char* line : {"mov 5,r10", "mov 0,r11", "add r10,r11", "add -1,r10", "cmp 0,r10", "bnz ff8004",
                             "br ff800c", "."})
      Type(command, line);
    Type(command, "R PC");
    Type(command, "FF8000");
    Type(command, "U FF8000");
  }

  bool WaitStopped(int limitMs = 5000) {
    for (int i = 0; i < limitMs && (TargetRunState & 1); ++i) {
      usleep(1000);
      Tick();
    }
    Tick();
    return !(TargetRunState & 1);
  }

  TCMDWindow* command = nullptr;
  TCODEWindow* code = nullptr;
};

TEST_F(ConsoleWindows, TypedCommandShowsEchoOutputPromptAndCaret) {
  Type(command, "H 1+2");
  const std::vector<std::string> rows = Rows(command);
  int echo = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == ">H 1+2") echo = static_cast<int>(i);
  ASSERT_GE(echo, 0) << "the echo is in the window's rows";
  ASSERT_LT(echo + 2, static_cast<int>(rows.size()));
  EXPECT_NE(std::string::npos, rows[echo + 2].find(" 3  00000003")) << rows[echo + 2];
  EXPECT_EQ(">", rows.back()) << "the prompt on the last row";
  EXPECT_EQ(CaretOwnerWindow, command);
  const QRect caret = command->CaretRect();
  EXPECT_EQ(QRect(command->CellWidth(), (command->Rows() - 1) * command->CellHeight(), command->CellWidth(),
                  command->CellHeight()),
            caret)
      << "the caret on the core's cursor cell";
  SaveGrab(Frame(), "console_command_typed");
}

// The command window's scroll bar stands where its view stands in the
// output history: at the bottom after a long output, higher when the view pages back, and at the bottom again
// once a typed command brings the view back.
TEST_F(ConsoleWindows, ScrollBarFollowsTheOutputAndThePagesBack) {
  QScrollBar* bar = command->ScrollBar();
  Type(command, "D 0,3FFF");
  QElapsedTimer clock;
  clock.start();
  while (!HasRow(command, ">") && clock.elapsed() < 10000) Tick();
  ASSERT_TRUE(HasRow(command, ">")) << "the dump ended";
  EXPECT_EQ(1000, bar->value()) << "the end of a long output";
  for (int page = 0; page < 3; ++page) {
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    Tick();
  }
  ASSERT_FALSE(HasRow(command, ">")) << "the view went back";
  // the thumb shows the share of the history above the view's bottom row
  const int rows = command->Rows();
  const int shown = static_cast<int>(CommandViewBottomLine()) + 1;
  const int lines = static_cast<int>(CommandHistoryLines());
  EXPECT_NEAR((shown - rows) * 1000 / (lines - rows), bar->value(), 1);
  EXPECT_LT(bar->value(), 1000 - 3 * (rows - 1) * 1000 / lines + 10);
  SaveGrab(command, "console_scroll_bar_paged_back");
  Type(command, "H 2");
  EXPECT_EQ(1000, bar->value()) << "back at the end";
}

// F10 repaints the code rows that changed (the PC's line before and after
// it, the caret's rows where the caret moved, and any row whose cells or
// their attributes changed) and no other: not the code cursor's row, which
// the step writes over and back, nor the row of a caret that stayed. The
// screen then shows what a whole repaint draws.
TEST_F(ConsoleWindows, AStepRepaintsOnlyTheCodeRowsThatChanged) {
  AssembleDemo();
  Focus(code);
  Settle();
  const int first = PcRow(code);
  ASSERT_GE(first, 0);
  // the code cursor a few rows below the PC's
  for (int i = 0; i < 4; ++i) Key(code, Qt::Key_Down);
  Settle();
  // each row's cells with their attributes
  const auto cells = [&] {
    std::vector<std::string> rows;
    for (int row = 0; row < code->Rows(); ++row) {
      const int length = code->FetchRow(row);
      rows.push_back(std::string(RowTextBuffer, static_cast<size_t>(length)) +
                     std::string(reinterpret_cast<const char*>(RowAttrBuffer), static_cast<size_t>(length)));
    }
    return rows;
  };
  code->View()->repaint();  // the screen as the rows are now
  const std::vector<std::string> before = cells();
  const int h = code->CellHeight(), width = code->View()->width();
  QRegion changed = QRegion(0, first * h, width, 2 * h);
  const auto caretRow = [&] {
    const QRect caret = code->CaretRect();
    return caret.isValid() ? QRect(0, caret.top(), width, h) : QRect();
  };
  const QRect caretBefore = caretRow();
  {
    PaintRecorder painted(code->View());
    Key(code, Qt::Key_F10);
    Settle();
    ASSERT_EQ(first + 1, PcRow(code));
    if (caretRow() != caretBefore) changed += QRegion(caretBefore) + caretRow();
    const std::vector<std::string> after = cells();
    for (size_t row = 0; row < after.size() && row < before.size(); ++row)
      if (after[row] != before[row]) changed += QRect(0, static_cast<int>(row) * h, width, h);
    ASSERT_FALSE(QRegion(code->View()->rect()).subtracted(changed).isEmpty()) << "every row changed";
    EXPECT_FALSE(painted.region.isEmpty());
    EXPECT_EQ(QRegion(), painted.region.subtracted(changed)) << "rows repainted that did not change";
  }
  const QImage shown = OnScreen(code->View());
  code->View()->repaint();
  EXPECT_EQ(OnScreen(code->View()), shown) << "the screen differs from a whole repaint";
  // the code cursor back where the tests after this one expect it
  for (int i = 0; i < 4; ++i) Key(code, Qt::Key_Up);
  Settle();
}

TEST_F(ConsoleWindows, JapaneseMessagesRenderInTheGrid) {
  Type(command, "?");
  bool japanese = false;
  for (const std::string& row : Rows(command))
    for (QChar c : QString::fromStdString(row)) japanese |= c.unicode() >= 0x3000;  // kana and kanji
  EXPECT_TRUE(japanese);
  const QImage grab = SaveGrab(command->View(), "console_japanese_message");
  EXPECT_FALSE(grab.isNull());
}

TEST_F(ConsoleWindows, StepTraceAndGoInTheCodeWindowMoveThePc) {
  AssembleDemo();
  Focus(code);
  EXPECT_EQ(ActiveCodeWindow, code);
  const int first = PcRow(code);
  ASSERT_GE(first, 0);
  Key(code, Qt::Key_F10);
  EXPECT_EQ(0xFF8002u, ProgramCounter);
  EXPECT_EQ(first + 1, PcRow(code)) << "the PC highlight moves";
  EXPECT_EQ("00FF8002", AddressPane().toStdString());
  Key(code, Qt::Key_F8);
  EXPECT_EQ(0xFF8004u, ProgramCounter);
  EXPECT_EQ("00FF8004", AddressPane().toStdString());
  Type(command, "BP FF800C");
  Focus(code);
  Key(code, Qt::Key_F5);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(0xFF800Cu, ProgramCounter);
  EXPECT_EQ("00FF800C", AddressPane().toStdString());
  EXPECT_EQ(15u, RegisterFile.r[11]) << "5+4+3+2+1";
  EXPECT_FALSE(command->isMinimized()) << "bringing the command window forward never minimises it";
  SaveGrab(Frame(), "console_code_after_go");
}

// A minimised window that is the current window still steps with F10 and
// traces with F8, the code window as a data window, as the keys reach
// whatever has the keyboard (the minimised window itself); restored with
// its Ctrl+Alt key, the code window's grid takes the keyboard back and
// its keys drive the core again.
TEST_F(ConsoleWindows, MinimisedAndRestoredWindowsKeepTheirKeys) {
  AssembleDemo();
  // a key goes where the keyboard is, or to the frame when nothing has it
  const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : Frame(), key, modifiers);
    Tick();
  };
  u32 pc = ProgramCounter;
  for (int kind : {KindCode, KindRegister}) {
    KMDIChild* w = WindowOfKind(kind);
    ASSERT_TRUE(w);
    Frame()->Client()->setActiveSubWindow(w);
    w->showMinimized();
    Settle();
    ASSERT_TRUE(w->isMinimized()) << kind;
    ASSERT_EQ(kind, CurrentWindowKind);
    press(Qt::Key_F10);
    EXPECT_EQ(pc + 2, ProgramCounter) << kind << ": F10 steps";
    press(Qt::Key_F8);
    EXPECT_EQ(pc + 4, ProgramCounter) << kind << ": F8 traces";
    pc = ProgramCounter;
  }
  // the code window, minimised while it had the keyboard, comes back
  press(Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
  Settle();
  ASSERT_FALSE(code->isMinimized());
  ASSERT_EQ(KindCode, CurrentWindowKind);
  EXPECT_EQ(code->View(), QApplication::focusWidget()) << "the grid has the keyboard";
  press(Qt::Key_F10);
  EXPECT_EQ(pc + 2, ProgramCounter) << "F10 steps in the restored code window";
  SaveGrab(Frame(), "console_minimised_windows_stepped");
}

TEST_F(ConsoleWindows, ShiftClicksTraceAndStep) {
  AssembleDemo();
  Focus(code);
  QTest::mouseClick(code->View(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 20));
  Settle();
  EXPECT_EQ(0xFF8002u, ProgramCounter);
  QTest::mousePress(code->View(), Qt::RightButton, Qt::ShiftModifier, QPoint(20, 20));
  Settle();
  EXPECT_EQ(0xFF8004u, ProgramCounter);
}

TEST_F(ConsoleWindows, CodeWindowLegendAfterThreeTicks) {
  Focus(code);
  Tick(3);
  EXPECT_EQ(Frame()->StatusText(), ResText(711));
  EXPECT_EQ(0, StatusMode);
}

TEST_F(ConsoleWindows, RefusedCommandWhileRunningThenLegendReturns) {
  Type(command, "A FF8020");
  Type(command, "br ff8020");
  Type(command, ".");
  Type(command, "G =FF8020");
  ASSERT_TRUE(TargetRunState & 1);
  Tick(5);
  // the Register window's decimal toggle refuses while the target runs
  EXPECT_EQ(0, CheckTargetStopped());
  Tick();
  EXPECT_EQ(Frame()->StatusText(), QString("現在使用できないコマンドです"));
  EXPECT_EQ(1, StatusMode) << "in the colours of a message";
  Tick(49);
  EXPECT_EQ(Frame()->StatusText(), QString("現在使用できないコマンドです"));
  Tick(4);
  EXPECT_EQ(Frame()->StatusText(), ResText(711)) << "the legend returns";
  Key(command, Qt::Key_Escape);
  EXPECT_TRUE(WaitStopped());
}

TEST_F(ConsoleWindows, FindOfAnAbsentTextReportsIt) {
  for (int i = 0; i < 5; ++i) Type(command, "? " + std::to_string(i));
  FindDialogHook = [](TKSWindow*, std::string* text, bool* backward) {
    *text = "no such text";
    *backward = false;
    return true;
  };
  // the core's search key asks for the search with request 4
  GuiRequest = RequestFind;
  CoreRequestBlock.params = {};
  FindResult result{1, 7, 7, 7, 0};
  CoreRequestBlock.params.find.area = FindAreaCommand;
  CoreRequestBlock.params.find.startLine = 0;  // from the first line
  CoreRequestBlock.params.find.result = &result;
  DispatchGuiRequest();
  EXPECT_EQ(0u, result.found) << "not found";
  Tick(2);
  FindDialogHook = nullptr;
  EXPECT_EQ(Frame()->StatusText(), QString("検索文字列が見つかりませんでした"));
}

TEST_F(ConsoleWindows, DragOverRowsCopiesThemWithCrLf) {
  for (int i = 0; i < 8; ++i) Type(command, "? " + std::to_string(i));
  Tick(6);  // the activation's click guard has passed
  const int ch = command->CellHeight(), cw = command->CellWidth();
  const std::vector<std::string> rows = Rows(command);
  QTest::mousePress(command->View(), Qt::LeftButton, Qt::NoModifier, QPoint(cw * 2, 3 * ch + ch / 2));
  Tick(6);
  QMouseEvent move(QEvent::MouseMove, QPointF(cw * 2, 5 * ch + ch / 2), command->View()->mapToGlobal(QPointF(cw * 2, 5 * ch + ch / 2)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(command->View(), &move);
  EXPECT_TRUE(command->RowSelected(4));
  SaveGrab(command->View(), "console_row_selection");
  QTest::mouseRelease(command->View(), Qt::LeftButton, Qt::NoModifier, QPoint(cw * 2, 5 * ch + ch / 2));
  const std::string expected = rows[3] + "\r\n" + rows[4] + "\r\n" + rows[5] + "\r\n";
  EXPECT_EQ(expected, QApplication::clipboard()->text().toStdString());
}

TEST_F(ConsoleWindows, ShiftInsPastesAfterThePromptAndAKeyCancelsTheRest) {
  QApplication::clipboard()->setText("H 7*6");
  Key(command, Qt::Key_Insert, Qt::ShiftModifier);
  Tick(2);
  EXPECT_EQ(">H 7*6", Rows(command).back());
  EXPECT_EQ(nullptr, PasteBuffer) << "freed once the core took it";
  Key(command, Qt::Key_Return);
  bool answer = false;
  for (const std::string& row : Rows(command)) answer |= row.find("2A") != std::string::npos || row.find("42") != std::string::npos;
  EXPECT_TRUE(answer);
}

TEST_F(ConsoleWindows, HungTargetShowsSystemErrorAndYesRecovers) {
  answers.push_back(HostAnswerYes);
  PendingMessageId = 800;
  Tick();
  ASSERT_FALSE(boxes.empty());
  const BoxRecord& box = boxes.back();
  EXPECT_EQ("System Error", box.caption.toStdString());
  EXPECT_TRUE(box.text.endsWith(ResText(802))) << box.text.toStdString();
  EXPECT_EQ(BoxButtons::YesNo, box.buttons);
  EXPECT_EQ(0, PendingMessageId);
  Type(command, "? 5");
  EXPECT_TRUE(HasRow(command, ">? 5")) << "the debugger goes on";
}

TEST_F(ConsoleWindows, FailedRunShowsOnlyOk) {
  PendingMessageId = 809;
  Tick();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(BoxButtons::Ok, boxes.back().buttons);
  EXPECT_FALSE(boxes.back().text.contains(ResText(802)));
}

TEST_F(ConsoleWindows, PostedCommandOpensTheGate) {
  AssembleDemo();
  ForceBreakGate = 0;
  PostInternalCommand(1);
  EXPECT_EQ(1, ForceBreakGate);
  Settle();
  EXPECT_EQ(0xFF8002u, ProgramCounter);
}

}  // namespace
