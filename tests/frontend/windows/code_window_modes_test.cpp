// The code windows on the demo program in the source view: the file and
// function locks with their titles and check marks, the menu items of the
// code window, the line-number dialog, the Ctrl+right-click Run popup,
// Watch and Inspect at the cursor, clicks in the line-number margin, the
// thumb, and the command window's history dialog and find.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/console/text_screen.h"
#include "core/keys/line_editor.h"
#include "core/run/break_table.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/register_file.h"
#include "debuginfo/store/source_modules.h"
#include "core/watch/watch_list.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/windows/tins_window.h"
#include "frontend/app/mdi_app.h"
#include "frontend/app/mdi_client.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tcmd_window.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {

// A dialog the test saw: its caption and what it answered.
struct DialogSeen {
  QString caption;
  QStringList items;
};

class CodeWindowModes : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    for (const char* name : {"demo.elf", "demo.c", "crt0.S"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/" + name, dir + "/" + name);
    // both code windows open, side by side
    std::vector<std::string> lines = StandardProject();
    for (std::string& line : lines)
      if (line.rfind("Code1 Window=", 0) == 0) line = LayoutLine(13, 400, 300, 780, 450, 0, 9);
    WriteProject(lines);
    ASSERT_EQ(Start({"-XC", "demo.elf"}), -1);
    command = AsCommandWindow(CommandWindow);
    code = AsCodeWindow(WindowOfKind(KindCode));
    code1 = AsCodeWindow(WindowOfKind(KindCode1));
    ASSERT_TRUE(command && code && code1);
    ASSERT_EQ(2, CodeViewMode) << "the demo is shown in the source view";
  }
  void TearDown() override {
    DialogExecHook = nullptr;
    FindDialogHook = savedFindHook;  // the tests that answer it themselves clear it
    FrameTest::TearDown();
  }

  void Focus(TMainWindow* w) {
    Frame()->Client()->setActiveSubWindow(w);
    w->View()->setFocus();
    w->ViewFocusIn();
    Settle();
  }
  void Type(TMainWindow* w, const std::string& text) {
    for (char c : text) QTest::keyClicks(w->View(), QString(QChar(c)));
    QTest::keyClick(w->View(), Qt::Key_Return);
    Tick();
  }
  static std::string RowOf(TMainWindow* w, int row) {
    const int length = w->FetchRow(row);
    return FromCp932(std::string_view(RowTextBuffer, length)).toStdString();
  }
  static int RowStarting(TMainWindow* w, const std::string& prefix) {
    for (int r = 0; r < w->Rows(); ++r)
      if (RowOf(w, r).rfind(prefix, 0) == 0) return r;
    return -1;
  }
  // The PC on main's first line, the code window current and showing it.
  void PcAtMain() {
    Focus(command);
    Type(command, "R PC");
    Type(command, "main");
    Focus(code);
    Action(CmPcPosition)->trigger();
    Settle();
  }
  // Answers the next dialogs: each answer fills the dialog's edit or combo
  // box with its text and presses OK (an empty answer presses Cancel).
  void AnswerDialogs(std::vector<QString> answers) {
    pendingAnswers = std::move(answers);
    DialogExecHook = [this](QDialog* d) {
      DialogSeen seen{d->windowTitle(), {}};
      if (auto* list = d->findChild<QListWidget*>())
        for (int i = 0; i < list->count(); ++i) seen.items << list->item(i)->text();
      dialogs.push_back(seen);
      SaveGrab(d, "dialog_" + d->objectName().toStdString());
      const QString answer = pendingAnswers.empty() ? QString() : pendingAnswers.front();
      if (!pendingAnswers.empty()) pendingAnswers.erase(pendingAnswers.begin());
      if (answer.isEmpty()) {
        d->findChild<QPushButton*>("cancel")->click();
        return d->result();
      }
      if (auto* edit = d->findChild<QLineEdit*>("edit101")) edit->setText(answer);
      if (auto* combo = d->findChild<QComboBox*>("combo101")) combo->setEditText(answer);
      if (auto* list = d->findChild<QListWidget*>()) list->setCurrentRow(answer.toInt());
      d->findChild<QPushButton*>("ok")->click();
      if (d->result() != QDialog::Accepted) d->reject();
      return d->result();
    };
  }

  const std::function<bool(TKSWindow*, std::string*, bool*)> savedFindHook = FindDialogHook;
  TCMDWindow* command = nullptr;
  TCODEWindow* code = nullptr;
  TCODEWindow* code1 = nullptr;
  std::vector<DialogSeen> dialogs;
  std::vector<QString> pendingAnswers;
};

TEST_F(CodeWindowModes, FileLockTitlesBothWindowsAndChoosingItAgainUnlocks) {
  PcAtMain();
  const QString title = code->windowTitle(), title1 = code1->windowTitle();
  ASSERT_TRUE(Enabled(CmFileLock));
  Action(CmFileLock)->trigger();
  EXPECT_EQ(1, code->lockMode);
  EXPECT_EQ(0x8001, code1->lockMode) << "the other window is the passive one of the pair";
  EXPECT_TRUE(code->windowTitle().endsWith("]")) << code->windowTitle().toStdString();
  EXPECT_TRUE(code->windowTitle().contains("[", Qt::CaseInsensitive));
  EXPECT_TRUE(code->windowTitle().toLower().contains("demo.c]"));
  EXPECT_TRUE(code1->windowTitle().endsWith("]-1")) << code1->windowTitle().toStdString();
  Frame()->App()->UpdateEnablers();
  EXPECT_TRUE(Action(CmFileLock)->isChecked());
  EXPECT_FALSE(Action(CmFunctionLock)->isChecked());
  SaveGrab(Frame(), "code_file_lock");

  // the PC inside the file stays in the locked window; outside it moves to
  // the passive one
  RequestParams p{};
  p.lineVisible.pc = ProgramCounter;
  AnswerLineVisible(p);
  EXPECT_EQ(0u, p.lineVisible.answer);
  p.lineVisible.pc = 0x10;  // the start-up code
  AnswerLineVisible(p);
  EXPECT_EQ(1u, p.lineVisible.answer);

  Action(CmFileLock)->trigger();
  EXPECT_EQ(0, code->lockMode);
  EXPECT_EQ(0, code1->lockMode);
  EXPECT_FALSE(code->windowTitle().contains("["));
  EXPECT_FALSE(code1->windowTitle().contains("["));
}

TEST_F(CodeWindowModes, FunctionLockNamesTheFunction) {
  PcAtMain();
  ASSERT_TRUE(Enabled(CmFunctionLock));
  Action(CmFunctionLock)->trigger();
  EXPECT_EQ(2, code->lockMode);
  EXPECT_TRUE(code->windowTitle().endsWith("[main()]")) << code->windowTitle().toStdString();
  EXPECT_TRUE(code1->windowTitle().endsWith("[main()]-1")) << code1->windowTitle().toStdString();
  // the passive window cannot lock again; Flip is still offered
  Focus(code1);
  EXPECT_FALSE(Enabled(CmFunctionLock));
  EXPECT_TRUE(Enabled(CmFlipLock));
  // a load returns both windows to no lock
  Frame()->App()->LoadProgramCommand("demo.elf", true);
  EXPECT_EQ(0, code->lockMode);
  EXPECT_EQ(0, code1->lockMode);
  EXPECT_FALSE(code1->windowTitle().contains("["));
}

TEST_F(CodeWindowModes, LocksNeedTheOtherWindowShown) {
  PcAtMain();
  code1->showMinimized();
  Settle();
  Focus(code);
  EXPECT_FALSE(Enabled(CmFileLock));
  EXPECT_FALSE(Enabled(CmFunctionLock));
  EXPECT_FALSE(Enabled(CmFlipLock));
}

TEST_F(CodeWindowModes, FlipTwiceReturnsToPlainTitles) {
  Focus(code);
  const QString plain = code->windowTitle();
  Action(CmFlipLock)->trigger();
  EXPECT_TRUE(code->windowTitle().endsWith("[Flip Mode]"));
  EXPECT_TRUE(code1->windowTitle().endsWith("[Flip Mode]-1"));
  Action(CmFlipLock)->trigger();
  EXPECT_EQ(plain, code->windowTitle());
  EXPECT_TRUE(code1->windowTitle().endsWith("-1"));
  EXPECT_FALSE(code1->windowTitle().endsWith("-1-1"));
  EXPECT_FALSE(code1->windowTitle().contains("Flip"));
}

TEST_F(CodeWindowModes, CodeWindowMenuHoldsItsItems) {
  Focus(code);
  QMenu* menu = code->ChildMenu();
  ASSERT_TRUE(menu);
  QList<int> ids;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) ids << a->objectName().mid(2).toInt();
  EXPECT_EQ((QList<int>{CmWatch, CmInspect, CmSourceSwitch, CmModule, CmLineNumber, CmViewTop, CmViewBottom,
                        CmPcPosition, CmFileLock, CmFunctionLock, CmFlipLock}),
            ids);
  Frame()->App()->UpdateEnablers();
  EXPECT_EQ(ResText(1003), Action(CmLineNumber)->text()) << "行番号 in the source view";
  EXPECT_EQ(ResText(1001), Action(CmSourceSwitch)->text());
  // the names follow the view the switch goes to, there and back
  for (const auto& [lineNumber, sourceSwitch] : {std::pair{1004, 1002}, std::pair{1003, 1001}}) {
    Action(CmSourceSwitch)->trigger();
    Settle();
    Frame()->App()->UpdateEnablers();
    EXPECT_EQ(ResText(lineNumber), Action(CmLineNumber)->text()) << CodeViewMode;
    EXPECT_EQ(ResText(sourceSwitch), Action(CmSourceSwitch)->text()) << CodeViewMode;
  }
  menu->popup(code->View()->mapToGlobal(QPoint(20, 20)));
  Settle();
  SaveGrab(menu, "code_window_menu");
  menu->hide();
  QMenu* commandMenu = command->ChildMenu();
  ASSERT_TRUE(commandMenu);
  EXPECT_TRUE(commandMenu->actions().contains(Action(CmHistory)));
  EXPECT_TRUE(commandMenu->actions().contains(Action(CmSymbolExtension)));
}

TEST_F(CodeWindowModes, TopBottomAndThumbMoveTheSourceView) {
  Focus(code);
  Action(CmViewBottom)->trigger();
  Settle();
  EXPECT_GE(RowStarting(code, "0038|}"), 0) << "the file's last line is in view";
  EXPECT_LT(RowStarting(code, "0001|"), 0);
  Action(CmViewTop)->trigger();
  Settle();
  EXPECT_EQ(0, RowStarting(code, "0001|"));
  // the thumb at the end shows the bottom, not rows past the file
  code->ScrollBar()->setSliderPosition(1000);
  Settle();
  EXPECT_GE(RowStarting(code, "0038|}"), 0);
  EXPECT_EQ(code->Rows() - 1, RowStarting(code, "0038|}")) << "the last line on the last row";
}

TEST_F(CodeWindowModes, JumpToAWindowLinesFileAndLine) {
  Focus(code);
  // a data window's line naming the file and line: the line a third of the
  // area below the top, the cursor on its first text column
  std::strcpy(CommandText, "*demo.c:35 Fill(COUNT);");
  PostInternalCommand(0x8400);
  Settle();
  const int row = RowStarting(code, "0035|");
  ASSERT_GE(row, 0);
  EXPECT_EQ(code->Rows() / 3, row);
  EXPECT_EQ(row, CodeViewCursorRow);
  EXPECT_EQ(5, CodeViewCursorColumn);
  // a file the program does not know changes nothing
  std::strcpy(CommandText, "*nofile.c:3");
  PostInternalCommand(0x8400);
  Settle();
  EXPECT_EQ(row, RowStarting(code, "0035|"));
}

TEST_F(CodeWindowModes, LineNumberDialogMovesTheViewAndCtrlQLAsksForIt) {
  Focus(code);
  AnswerDialogs({"33"});
  Action(CmLineNumber)->trigger();
  Settle();
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("行番号指定", dialogs[0].caption.toStdString());
  EXPECT_GE(RowStarting(code, "0033|int main(void)"), 0);

  // ^Q ^L in the code window: the core's request 23 opens the same dialog;
  // a line past the file keeps it open (the error is the status)
  AnswerDialogs({"9999", QString()});
  QTest::keyClick(code->View(), Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(code->View(), Qt::Key_L, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(2u, dialogs.size());
  EXPECT_EQ("行番号指定", dialogs[1].caption.toStdString());
  EXPECT_GE(RowStarting(code, "0033|int main(void)"), 0) << "the view stays";
  EXPECT_EQ(0, GuiRequest);
}

// The line-number dialog (and Ctrl+Q L) takes the cursor to the line asked
// for, so that F9 sets its break point there, also where the file ends
// inside the window and the cursor's old row would be past its end.
TEST_F(CodeWindowModes, TheLineAskedForTakesTheCursorForF9) {
  Focus(code);
  Tick(6);
  auto press = [this](Qt::Key key) {
    QTest::keyClick(code->View(), key);
    Settle();
    for (int i = 0; i < 50 && (CoreWaitState & 8); ++i) Tick();
    Tick();
  };
  for (u32 line : {18u, 36u}) {
    // the cursor somewhere else first: the area's last row
    CodeViewCursorRow = CodeAreaLastRow();
    AnswerDialogs({QString::number(line)});
    if (line == 18) {
      Action(CmLineNumber)->trigger();
    } else {
      QTest::keyClick(code->View(), Qt::Key_Q, Qt::ControlModifier);
      QTest::keyClick(code->View(), Qt::Key_L, Qt::ControlModifier);
    }
    Settle();
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%04u|", line);
    const int row = RowStarting(code, prefix);
    ASSERT_GE(row, 0) << line;
    EXPECT_EQ(row, CodeViewCursorRow) << line;
    u32 address = 0;
    ASSERT_EQ(static_cast<i32>(line), LineToAddress("demo.c", line, &address)) << line;
    press(Qt::Key_F9);
    ASSERT_EQ(1, BreakCount) << line;
    EXPECT_EQ(address, BreakTable[0].address) << line;
    press(Qt::Key_F9);
    EXPECT_EQ(0, BreakCount) << line;
  }
}

TEST_F(CodeWindowModes, CtrlRightClickMovesTheCursorAndShowsTheRunPopup) {
  Focus(code);
  Tick(6);
  const int row = 5;
  QTest::mousePress(code->View(), Qt::RightButton, Qt::ControlModifier,
                    QPoint(code->CellWidth() * 20, row * code->CellHeight() + code->CellHeight() / 2));
  Settle();
  QMenu* run = Frame()->App()->MenuBarPopup(RunMenuIndex);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->isVisible());
  EXPECT_EQ(row, CodeViewCursorRow) << "the core's cursor is on the clicked row";
  EXPECT_EQ(5, CodeViewCursorColumn) << "at the first text column, not in the break margin";
  EXPECT_EQ(0, BreakCount) << "no break point was toggled";
  SaveGrab(Frame(), "code_run_popup");
  SaveGrab(run, "code_run_popup_menu");
  run->hide();
}

// A plain right click puts the core's cursor on the clicked cell before the
// window's popup opens, so that its Inspect takes the clicked name, not the
// one the cursor was on; in the line-number margin it toggles nothing.
TEST_F(CodeWindowModes, RightClickMovesTheCursorToTheClickedNameForThePopup) {
  Focus(code);
  Tick(6);
  const int row = RowStarting(code, "0014|");
  ASSERT_GT(row, 0) << "\"struct Stats stats;\"";
  const int column = static_cast<int>(RowOf(code, row).find("stats;")) + 1;
  ASSERT_GT(column, 5);
  ASSERT_NE(row, CodeViewCursorRow);
  QTest::mousePress(code->View(), Qt::RightButton, Qt::NoModifier,
                    QPoint(code->CellWidth() * column + 1, row * code->CellHeight() + code->CellHeight() / 2));
  Settle();
  QMenu* menu = code->ChildMenu();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(row, CodeViewCursorRow) << "the core's cursor is on the clicked row";
  EXPECT_EQ(column, CodeViewCursorColumn) << "and on the clicked name";
  SaveGrab(Frame(), "code_right_click_popup");
  menu->hide();
  AnswerDialogs({QString()});  // (a dialog that asks is cancelled)
  Action(CmInspect)->trigger();
  Settle();
  EXPECT_TRUE(dialogs.empty()) << "a name under the cursor: no dialog asks for one";
  ASSERT_EQ(1u, InspectWindowChain.size());
  EXPECT_EQ("stats", AsInspectWindow(InspectWindowChain.front())->Expression());
  SaveGrab(Frame(), "code_right_click_inspected");
  CloseInspectWindow();
  Settle();
  // in the line-number margin: the cursor at the row's first text column,
  // no break point
  Focus(code);
  Tick(6);
  QTest::mousePress(code->View(), Qt::RightButton, Qt::NoModifier,
                    QPoint(code->CellWidth() + 1, (row - 1) * code->CellHeight() + code->CellHeight() / 2));
  Settle();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(row - 1, CodeViewCursorRow);
  EXPECT_EQ(5, CodeViewCursorColumn);
  EXPECT_EQ(0, BreakCount) << "no break point was toggled";
  menu->hide();
}

TEST_F(CodeWindowModes, ClickInTheLineNumberMarginTogglesTheLinesBreakPoint) {
  Focus(code);
  Tick(6);
  Action(CmViewBottom)->trigger();
  Settle();
  const int row = RowStarting(code, "0026|");  // squares[i] = Square(i + 1);
  ASSERT_GE(row, 0);
  const QPoint margin(code->CellWidth() * 2, row * code->CellHeight() + code->CellHeight() / 2);
  QTest::mouseClick(code->View(), Qt::LeftButton, Qt::NoModifier, margin);
  Settle();
  EXPECT_EQ(1, BreakCount);
  code->FetchRow(row);
  EXPECT_EQ(0x0F, RowAttrBuffer[10]) << "the row marked as a break-point row";
  SaveGrab(code->View(), "code_source_break");
  Tick(6);
  QTest::mouseClick(code->View(), Qt::LeftButton, Qt::NoModifier, margin);
  Settle();
  EXPECT_EQ(0, BreakCount) << "a second click removes it";
  // an empty line has no code: no break point, the status says so
  const int comment = RowStarting(code, "0032|");
  ASSERT_GE(comment, 0);
  Tick(6);
  QTest::mouseClick(code->View(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(code->CellWidth(), comment * code->CellHeight() + code->CellHeight() / 2));
  Settle();
  Tick(2);
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(QString("ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません"), Frame()->StatusText());
}

TEST_F(CodeWindowModes, WatchAtTheCursorAsksForTheExpressionWhenNoneIsThere) {
  Focus(code);
  Action(CmViewTop)->trigger();
  Settle();
  ASSERT_TRUE(Enabled(CmWatch));
  // the cursor on a comment: nothing to watch there
  AnswerDialogs({"stats.sum", QString()});
  Action(CmWatch)->trigger();
  Settle();
  ASSERT_GE(dialogs.size(), 1u);
  EXPECT_EQ("ｳｫｯﾁ設定", dialogs[0].caption.toStdString());
  EXPECT_STREQ("stats.sum", SharedTextBuffer) << "the expression goes to the core with 0x8101";
  EXPECT_TRUE(ExpressionHistory.contains("stats.sum"));
  EXPECT_EQ(0, KeySlots.keyCode) << "the core took the command";
  EXPECT_EQ(1, WatchCount) << "the watch list took it";
  EXPECT_FALSE(Enabled(CmWatch) && CodeViewMode != 2);
  // With the list full the item is off.
  const i16 saved = WatchCount;
  WatchCount = WatchTableSize;
  EXPECT_FALSE(Enabled(CmWatch));
  WatchCount = saved;
  DeleteAllWatches();
}

TEST_F(CodeWindowModes, InspectAtTheCursorHandsTheExpressionOver) {
  Focus(code);
  AnswerDialogs({"squares", QString()});
  Action(CmInspect)->trigger();
  Settle();
  ASSERT_GE(dialogs.size(), 1u);
  EXPECT_EQ("ｲﾝｽﾍﾟｸﾄ設定", dialogs[0].caption.toStdString());
  EXPECT_STREQ("squares", CommandText);
  // a cancelled dialog ends the exchange (the code window current again:
  // an Inspect window may have opened)
  Focus(code);
  dialogs.clear();
  AnswerDialogs({QString()});
  Action(CmInspect)->trigger();
  Settle();
  EXPECT_EQ(1u, dialogs.size());
}

TEST_F(CodeWindowModes, InspectRequestOpensAnInspectWindowAlsoWhileTheCodeWindowIsMinimised) {
  Focus(code);
  std::strcpy(CommandText, "stats");
  GuiRequest = RequestInspect;
  CoreRequestBlock.params = {};
  CoreRequestBlock.params.words[0] = 3;  // the cursor cell
  CoreRequestBlock.params.words[1] = 2;
  CoreRequestBlock.params.inspect.expression = "stats";
  DispatchGuiRequest();
  Settle();
  ASSERT_EQ(1u, InspectWindowChain.size());
  // the title names where the value lives
  EXPECT_TRUE(InspectWindowChain[0]->windowTitle().startsWith("ｲﾝｽﾍﾟｸﾄ(@"))
      << InspectWindowChain[0]->windowTitle().toStdString();
  EXPECT_EQ(QPoint(3 * code->CellWidth(), 2 * code->CellHeight()),
            code->View()->mapFrom(Frame()->Client()->viewport(),
                                  QPoint(static_cast<int>(CoreRequestBlock.params.words[0]),
                                         static_cast<int>(CoreRequestBlock.params.words[1]))))
      << "the block's cell in the MDI client's coordinates";
  CloseInspectWindow();
  Settle();
  // with the code window minimised the window still opens, on the command
  // window, where it can be seen
  code->showMinimized();
  Settle();
  GuiRequest = RequestInspect;
  DispatchGuiRequest();
  Settle();
  ASSERT_EQ(1u, InspectWindowChain.size());
  EXPECT_TRUE(InspectWindowChain[0]->isVisible());
  EXPECT_TRUE(InspectWindowChain[0]->geometry().intersects(command->geometry()));
  CloseInspectWindow();
  Settle();
  code->showNormal();
  Settle();
}

TEST_F(CodeWindowModes, HistoryDialogOffersTheCommandsAndTakesTheChoice) {
  Focus(command);
  Type(command, "? 11");
  Type(command, "? 22");
  Type(command, "? 33");
  AnswerDialogs({"1"});  // the second row
  Action(CmHistory)->trigger();
  Settle();
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("ｺﾏﾝﾄﾞ履歴", dialogs[0].caption.toStdString());
  ASSERT_GE(dialogs[0].items.size(), 3);
  for (const QString& item : dialogs[0].items) EXPECT_EQ(": ", item.mid(3, 2).toStdString()) << item.toStdString();
  const std::string chosen = dialogs[0].items[1].mid(5).toStdString();
  EXPECT_EQ(">" + chosen, RowOf(command, command->Rows() - 1)) << "the choice is the line being edited";
  // Cancel leaves the line as it was
  AnswerDialogs({QString()});
  Action(CmHistory)->trigger();
  Settle();
  EXPECT_EQ(">" + chosen, RowOf(command, command->Rows() - 1));
}

TEST_F(CodeWindowModes, FindInTheCommandWindowThroughTheCoresKeys) {
  Focus(command);
  Type(command, "? 12345");
  FindDialogHook = [](TKSWindow*, std::string* text, bool* backward) {
    *text = "12345";
    *backward = true;
    return true;
  };
  Action(CmFind)->trigger();  // ^Q ^F typed into the core
  Settle();
  FindDialogHook = nullptr;
  bool marked = false;
  for (int r = 0; r < command->Rows(); ++r) {
    command->FetchRow(r);
    for (int c = 0; c < 40; ++c) marked |= RowAttrBuffer[c] == 32;
  }
  EXPECT_TRUE(marked) << "the hit is marked";
  SaveGrab(command->View(), "command_find_hit");
  // find again of an absent text reports it
  FindHistory.insert(FindHistory.begin(), "no such text");
  ASSERT_TRUE(Enabled(CmFindNext));
  Action(CmFindNext)->trigger();
  Settle();
  Tick(2);
  EXPECT_EQ(QString("検索文字列が見つかりませんでした"), Frame()->StatusText());
}

TEST_F(CodeWindowModes, FindInTheSourceViewBringsTheHitToMidHeight) {
  Focus(code);
  Action(CmViewTop)->trigger();
  Settle();
  FindDialogHook = [](TKSWindow*, std::string* text, bool* backward) {
    *text = "stats.count";
    *backward = false;
    return true;
  };
  Action(CmFind)->trigger();
  Settle();
  FindDialogHook = nullptr;
  const int row = RowStarting(code, "0030|");  // stats.count = count;
  ASSERT_GE(row, 0);
  EXPECT_EQ(code->Rows() / 2, row) << "the hit line at mid-height";
  EXPECT_EQ(row, CodeViewCursorRow);
  EXPECT_EQ(5 + 2, CodeViewCursorColumn) << "on the match";
  code->FetchRow(row);
  EXPECT_EQ(32, RowAttrBuffer[8]) << "the match is marked";
  SaveGrab(code->View(), "code_source_find");
}

// The module dialog as a user opens it: F1 in the code window lists the
// program's modules by file name with the shown one selected; choosing
// another shows its file from the first line.
TEST_F(CodeWindowModes, TheModuleDialogShowsTheChosenModule) {
  // a program of several modules, one of them with Japanese text
  const std::string fixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/dwarf/";
  for (const char* name : {"lines_v850.elf", "lines_main.c", "sjis.c", "long.c", "asm_add.S"})
    std::filesystem::copy_file(fixtures + name, dir + "/" + name);
  Focus(command);
  Type(command, "L lines_v850.elf");
  Tick(2);
  ASSERT_EQ(2, CodeViewMode);
  Focus(code);
  const QString before = code->windowTitle();
  QStringList offered;
  QString selected, title;
  DialogExecHook = [&](QDialog* d) {
    title = d->windowTitle();
    auto* list = d->findChild<QListWidget*>("list100");
    if (!list) return static_cast<int>(QDialog::Rejected);
    for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
    if (list->currentItem()) selected = list->currentItem()->text();
    SaveGrab(d, "dialog_ModuleDialog");
    const QList<QListWidgetItem*> sjis = list->findItems("sjis.c", Qt::MatchFixedString);
    if (sjis.isEmpty()) return static_cast<int>(QDialog::Rejected);
    list->setCurrentItem(sjis.front());
    d->findChild<QPushButton*>("ok")->click();
    return d->result();
  };
  QTest::keyClick(code->View(), Qt::Key_F1);
  Settle();
  Tick(2);
  DialogExecHook = nullptr;
  EXPECT_EQ(QString("ﾓｼﾞｭｰﾙ"), title);
  ASSERT_GE(offered.size(), 4) << offered.join(",").toStdString();
  QStringList sorted = offered;
  sorted.sort();
  EXPECT_EQ(sorted, offered) << "by file name";
  EXPECT_TRUE(before.contains(selected, Qt::CaseInsensitive)) << "the module shown is selected";
  EXPECT_TRUE(code->windowTitle().toLower().contains("sjis.c")) << code->windowTitle().toStdString();
  EXPECT_EQ(0, RowStarting(code, "0001|")) << RowOf(code, 0);
  EXPECT_GE(RowStarting(code, "0005|/* 値を二倍にする */"), 0);
  SaveGrab(code->View(), "code_module_chosen");
}

// Find through the find dialog itself, in the source view and in the
// disassembly: the hit is brought into view, the cursor stands on it and
// the match is marked.
TEST_F(CodeWindowModes, FindThroughTheDialogInSourceAndDisassembly) {
  Focus(code);
  Action(CmViewTop)->trigger();
  Settle();
  auto answer = [this](const QString& text) {
    DialogExecHook = [this, text](QDialog* d) {
      dialogs.push_back({d->windowTitle(), {}});
      SaveGrab(d, "dialog_FindDialog_code");
      d->findChild<QComboBox*>("combo101")->setEditText(text);
      d->findChild<QPushButton*>("ok")->click();
      return d->result();
    };
  };
  answer("stats.count");
  QTest::keyClick(code->View(), Qt::Key_F4);
  Settle();
  Tick(2);
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ(QString("文字列検索"), dialogs[0].caption);
  const int row = RowStarting(code, "0030|");  // stats.count = count;
  ASSERT_GE(row, 0);
  EXPECT_EQ(row, CodeViewCursorRow);
  code->FetchRow(row);
  EXPECT_EQ(32, RowAttrBuffer[8]) << "the match is marked";

  // the disassembly: the row with the match heads the view
  QTest::keyClick(code->View(), Qt::Key_F3);
  Settle();
  Tick(2);
  ASSERT_EQ(1, CodeViewMode);
  answer("NOP");
  QTest::keyClick(code->View(), Qt::Key_F4);
  Settle();
  Tick(2);
  DialogExecHook = nullptr;
  ASSERT_EQ(2u, dialogs.size());
  const std::string first = RowOf(code, 0);
  const size_t at = first.find("NOP");
  std::string all;
  for (int r = 0; r < code->Rows(); ++r) all += RowOf(code, r) + "\n";
  ASSERT_NE(std::string::npos, at) << all << Frame()->StatusText().toStdString();
  code->FetchRow(0);
  EXPECT_EQ(32, RowAttrBuffer[at + 1]) << first;
  SaveGrab(code->View(), "code_disassembly_find");
}

// F9 and F7 on the row a click put the cursor on, in the source view and
// in the disassembly: the break point is set and removed again, Come runs
// to the row.
TEST_F(CodeWindowModes, F9AndF7OnTheClickedRowInBothModes) {
  PcAtMain();
  Tick(6);
  auto clickRow = [this](int row) {
    QTest::mouseClick(code->View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(code->CellWidth() * 12, row * code->CellHeight() + code->CellHeight() / 2));
    Settle();
    Tick(6);  // the next click is not a double click
  };
  auto press = [this](Qt::Key key) {
    QTest::keyClick(code->View(), key);
    Settle();
    for (int i = 0; i < 50 && (CoreWaitState & 8); ++i) Tick();
    Tick();
  };
  u32 line36 = 0, line37 = 0;
  ASSERT_EQ(36, LineToAddress("demo.c", 36, &line36));
  ASSERT_EQ(37, LineToAddress("demo.c", 37, &line37));
  const int row36 = RowStarting(code, "0036|");
  ASSERT_GE(row36, 0);
  clickRow(row36);
  press(Qt::Key_F9);
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(line36, BreakTable[0].address);
  code->FetchRow(row36);
  EXPECT_EQ(0x0F, RowAttrBuffer[10]) << "the row marked as a break-point row";
  SaveGrab(code->View(), "code_f9_source");
  press(Qt::Key_F9);
  EXPECT_EQ(0, BreakCount);
  clickRow(RowStarting(code, "0037|"));
  press(Qt::Key_F7);
  EXPECT_EQ(line37, ProgramCounter) << "Come ran to the line";
  EXPECT_EQ(0, BreakCount);

  // the disassembly: an instruction row after the PC
  press(Qt::Key_F3);
  ASSERT_EQ(1, CodeViewMode);
  int row = -1;
  for (int r = CodeAreaFirstRow(); r <= CodeAreaLastRow(); ++r)
    if (CodeRowKind[r] == CodeRowInstruction && CodeRowValue[r] > ProgramCounter) {
      row = r;
      break;
    }
  ASSERT_GE(row, 0);
  const u32 target = CodeRowValue[row];
  clickRow(row);
  press(Qt::Key_F9);
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(target, BreakTable[0].address);
  code->FetchRow(row);
  EXPECT_EQ(0x0F, RowAttrBuffer[2]) << "the row marked as a break-point row";
  SaveGrab(code->View(), "code_f9_disassembly");
  press(Qt::Key_F9);
  EXPECT_EQ(0, BreakCount);
  clickRow(row);
  press(Qt::Key_F7);
  EXPECT_EQ(target, ProgramCounter);
}

}  // namespace
