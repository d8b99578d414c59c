// The windows as a keyboard user drives them: the keys after a menu closed
// with Esc, the click that activates a code window, the source view's
// cursor along its line, the ^Q prefix with a plain letter, and the access
// letters of every menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "core/codeview/code_area.h"
#include "core/codeview/source_view.h"
#include "core/console/text_screen.h"
#include "core/run/break_table.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"
#include "core/watch/watch_list.h"
#include "debuginfo/store/source_modules.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/app/mdi_client.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/kmdi_child.h"
#include "frontend/windows/tcmd_window.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/demo_windows_support.h"

namespace {

class KeyboardUser : public DemoWindowsTest {
 protected:
  void SetUp() override {
    DemoWindowsTest::SetUp();
    StartDemo({KindRegister, KindMemory});
    code = AsCodeWindow(WindowOfKind(KindCode));
    command = AsCommandWindow(CommandWindow);
    ASSERT_TRUE(code && command);
    ASSERT_EQ(2, CodeViewMode) << "the demo opens in the source view";
  }
  // Heartbeat ticks until done() or five seconds have passed.
  void TickUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) Tick();
  }
  // A key as the user presses it: to the widget that has the keyboard.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    if (QWidget* now = QApplication::focusWidget()) QApplication::sendEvent(now, &release);
    Settle();
    TickUntil([] { return !(CoreWaitState & 8); });
  }
  // The frame active and w the active child with the keyboard.
  void Activate(TKSWindow* w) {
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    Focus(w);
    Settle();
  }
  void FocusCode() {
    Activate(code);
    code->ViewFocusIn();
    Settle();
  }
  int RowOfLine(u32 line) const {
    for (int r = CodeAreaFirstRow(); r <= CodeAreaLastRow(); ++r)
      if (CodeRowKind[r] == CodeRowSource && CodeRowValue[r] == line) return r;
    return -1;
  }
  // The length of a line of demo.c (it has no tabs).
  int LineLength(int number) const {
    std::ifstream file(dir + "/demo.c");
    std::string line;
    for (int n = 1; n <= number && std::getline(file, line); ++n) {
    }
    return static_cast<int>(line.size());
  }
  // The code window's row of a core screen row.
  static int WindowRow(int screenRow) { return screenRow - CodeAreaFirstRow(); }
  void ClickCodeRow(int screenRow, int column) {
    const QPoint at(column * code->CellWidth() + code->CellWidth() / 2,
                    WindowRow(screenRow) * code->CellHeight() + code->CellHeight() / 2);
    QTest::mouseClick(code->View(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    Tick();
  }

  TCODEWindow* code = nullptr;
  TCMDWindow* command = nullptr;
};

// A menu opened with the mouse and closed with Esc leaves the bar holding
// the keyboard; the next function key still reaches the window that was
// active, in a code window and in a data window.
TEST_F(KeyboardUser, KeysAfterAMenuClosedWithEscReachTheActiveWindow) {
  u32 pc = 0;
  auto stepped = [&pc] { return ProgramCounter != pc; };
  auto asked = [this] { return !dialogsSeen.isEmpty(); };
  struct Case {
    int kind;
    int key;
    std::function<bool()> happened;
    const char* what;
  };
  const Case cases[] = {{KindCode, Qt::Key_F10, stepped, "F10 steps from the code window"},
                        {KindMemory, Qt::Key_F7, asked, "F7 asks for the Memory window's address"},
                        {KindRegister, Qt::Key_F8, stepped, "F8 traces from the Register window"}};
  QMenuBar* bar = Frame()->menuBar();
  QMenu* run = Frame()->App()->MenuBarPopup(RunMenuIndex);
  ASSERT_TRUE(run);
  for (const Case& c : cases) {
    KMDIChild* w = WindowOfKind(c.kind);
    ASSERT_TRUE(w);
    Activate(static_cast<TKSWindow*>(w));
    if (c.kind == KindCode) code->ViewFocusIn();
    Settle();
    bar->setActiveAction(run->menuAction());
    Settle();
    ASSERT_TRUE(run->isVisible()) << c.what;
    SaveGrab(Frame(), "menu_open");
    QTest::keyClick(run, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(run->isVisible());
    pc = ProgramCounter;
    dialogsSeen.clear();
    Answer({Cancel()});
    Press(c.key);
    TickUntil(c.happened);
    EXPECT_TRUE(c.happened()) << c.what;
    EXPECT_EQ(CurrentWindow(), w) << c.what;
    EXPECT_NE(QApplication::focusWidget(), bar) << c.what;
  }
  // Esc twice: the second leaves the bar, and the window has the keys
  FocusCode();
  bar->setActiveAction(run->menuAction());
  Settle();
  QTest::keyClick(run, Qt::Key_Escape);
  Settle();
  Press(Qt::Key_Escape);
  Settle();
  EXPECT_TRUE(QApplication::focusWidget() && code->isAncestorOf(QApplication::focusWidget()));
}

// One click into the inactive code window activates it and puts the cursor
// on the clicked line: F9 then sets the break point there, and the cursor
// stays visible on the break-point row.
TEST_F(KeyboardUser, TheClickThatActivatesTheCodeWindowPlacesItsCursor) {
  FocusCode();
  const int row36 = RowOfLine(36);
  ASSERT_GE(row36, 0);
  ClickCodeRow(row36, 8);  // the cursor on line 36 first
  Activate(command);
  ASSERT_EQ(CurrentWindow(), command);
  const int row35 = RowOfLine(35);
  ASSERT_GE(row35, 0);
  const u8 before = GetCellAttribute(8, row35);
  ClickCodeRow(row35, 8);
  EXPECT_EQ(CurrentWindow(), code);
  EXPECT_EQ(1, CodeViewFocus) << "the keys go to the code area";
  EXPECT_EQ(row35, CodeViewCursorRow);
  EXPECT_EQ(8, CodeViewCursorColumn);
  EXPECT_EQ(((before & 0x0F) << 4) | (before >> 4), GetCellAttribute(8, row35)) << "the block cursor is drawn there";
  Press(Qt::Key_F9);
  u32 line35 = 0;
  ASSERT_EQ(35, LineToAddress("demo.c", 35, &line35));
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(line35, BreakTable[0].address);
  // the cursor stays visible on the break-point row: its cell inverted
  Settle();
  const QImage picture = SaveGrab(code->View(), "code_activating_click");
  const QPoint cell(8 * code->CellWidth() + 1, WindowRow(row35) * code->CellHeight() + 1);
  const QPoint beside(12 * code->CellWidth() + 1, cell.y());
  EXPECT_NE(picture.pixel(cell), picture.pixel(beside)) << "the cursor cell is drawn like its neighbours";
}

// In the source view Right and Left (and Ctrl+D, Ctrl+S) move the cursor a
// character, Ctrl+F and Ctrl+A a word, ^Q^D and ^Q^S to the line's end and
// start; the cursor reaches a variable by keys alone, and Ctrl+W watches it.
TEST_F(KeyboardUser, TheSourceCursorMovesAlongItsLineByKeys) {
  FocusCode();
  const int row = RowOfLine(36);  // "  total = stats.sum;"
  ASSERT_GE(row, 0);
  ClickCodeRow(row, SourceTextColumn);
  ASSERT_EQ(SourceTextColumn, CodeViewCursorColumn);
  struct Step {
    int key;
    Qt::KeyboardModifiers modifiers;
    int textColumn;  // where the cursor stands in the line afterwards
  };
  const Step steps[] = {
      {Qt::Key_Right, Qt::NoModifier, 1},     {Qt::Key_D, Qt::ControlModifier, 2},  // "total"
      {Qt::Key_F, Qt::ControlModifier, 10},   // the next word: "stats"
      {Qt::Key_Left, Qt::NoModifier, 9},      {Qt::Key_S, Qt::ControlModifier, 8},
      {Qt::Key_A, Qt::ControlModifier, 2},    // back to "total"
  };
  for (const Step& s : steps) {
    Press(s.key, s.modifiers);
    EXPECT_EQ(SourceTextColumn + s.textColumn, CodeViewCursorColumn) << "key " << s.key;
  }
  Press(Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(1, WatchCount) << "the variable under the cursor is watched";
  Press(Qt::Key_Q, Qt::ControlModifier);
  Press(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(SourceTextColumn + 20, CodeViewCursorColumn) << "^Q^D: the line's end";
  Press(Qt::Key_Q, Qt::ControlModifier);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(SourceTextColumn, CodeViewCursorColumn) << "^Q^S: the line's start";

  // a line longer than the window: the view scrolls sideways to the cursor
  code->resize(code->CellWidth() * 40, code->height());
  Settle();
  Tick();
  const int longRow = RowOfLine(28);
  ASSERT_GE(longRow, 0);
  ClickCodeRow(longRow, SourceTextColumn);
  Press(Qt::Key_Q, Qt::ControlModifier);
  Press(Qt::Key_D, Qt::ControlModifier);
  EXPECT_GT(SourceViewColumnOffset, 0) << "scrolled sideways";
  EXPECT_LT(CodeViewCursorColumn, CodeAreaColumns) << "the cursor stays in the area";
  EXPECT_EQ(SourceTextColumn + LineLength(28) - SourceViewColumnOffset, CodeViewCursorColumn);
  SaveGrab(code->View(), "code_cursor_sideways");
  Press(Qt::Key_Q, Qt::ControlModifier);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(0, SourceViewColumnOffset);
  EXPECT_EQ(SourceTextColumn, CodeViewCursorColumn);
}

// After Ctrl+Q a letter works with or without Ctrl: ^Q L asks for the line
// number like ^Q ^L, and types nothing into the command line.
TEST_F(KeyboardUser, AfterCtrlQALetterWorksWithOrWithoutCtrl) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    QString text;
  };
  const Case cases[] = {{Qt::ControlModifier, QString(QChar(12))}, {Qt::NoModifier, "l"}, {Qt::ShiftModifier, "L"}};
  for (const Case& c : cases) {
    FocusCode();
    dialogsSeen.clear();
    Answer({Cancel()});
    Press(Qt::Key_Q, Qt::ControlModifier, QString(QChar(17)));
    Press(Qt::Key_L, c.modifiers, c.text);
    EXPECT_EQ(1, dialogsSeen.size()) << c.text.toStdString();
    EXPECT_EQ(std::string::npos, Row(command, command->Rows() - 1).find('l')) << "nothing typed";
  }
  // a letter without a ^Q command is not typed either; the next one is
  Activate(command);
  Press(Qt::Key_Q, Qt::ControlModifier, QString(QChar(17)));
  Press(Qt::Key_K, Qt::NoModifier, "k");
  Press(Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(std::string::npos, Row(command, command->Rows() - 1).find('k'));
  EXPECT_NE(std::string::npos, Row(command, command->Rows() - 1).find('x'));
}

// The letter after '&' in a menu text, upper case; 0 when none.
QChar AccessLetter(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text.at(i) == '&') return text.at(i + 1).toUpper();
  return QChar();
}

// The items of a menu that share their letter with another one.
QStringList SharedLetters(const QList<QAction*>& actions, QStringList* without) {
  std::map<QChar, QStringList> byLetter;
  for (QAction* a : actions) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QString text = a->text().section('\t', 0, 0);
    const QChar letter = AccessLetter(text);
    if (letter.isNull())
      *without << text;
    else
      byLetter[letter] << text;
  }
  QStringList shared;
  for (const auto& [letter, texts] : byLetter)
    if (texts.size() > 1) shared << texts.join('/');
  return shared;
}

// Every menu item has an access letter, unique in its menu, except where
// the texts are fixed: 検索(&S)/設定(&S) of the bar, 許可(&E)/ｱｸｾｽﾌﾞﾚｰｸ(&E)
// and 全て削除(&l)/設定のﾛｰﾄﾞ(&L) of the Break window and
// ﾀﾞﾌﾞﾙﾜｰﾄﾞ表示(&D)/10進数表示(&D) of the Memory window; each window's own
// menu in the bar has a letter of its own.
TEST_F(KeyboardUser, EveryMenuItemHasAnAccessLetter) {
  const std::set<QString> fixed = {"検索(&S)/設定(&S)", "許可(&E)/ｱｸｾｽﾌﾞﾚｰｸ(&E)..", "全て削除(&l)/設定のﾛｰﾄﾞ(&L)",
                                   "ﾀﾞﾌﾞﾙﾜｰﾄﾞ表示(&D)/10進数表示(&D)"};
  QMenuBar* bar = Frame()->menuBar();
  auto check = [&](const QString& where, QMenu* menu, const QList<QAction*>& actions) {
    if (menu) emit menu->aboutToShow();  // the items are named as when the menu opens
    QStringList without;
    for (const QString& shared : SharedLetters(actions, &without))
      EXPECT_TRUE(fixed.count(shared)) << where.toStdString() << ": " << shared.toStdString();
    EXPECT_TRUE(without.isEmpty()) << where.toStdString() << ": " << without.join(", ").toStdString();
  };
  for (int kind = 0; kind < WindowKindCount; ++kind) {
    if (kind == KindInspect) continue;
    KMDIChild* w = WindowOfKind(kind);
    if (!w) continue;
    ActivateWindowKind(kind);
    if (w->isMinimized()) ActivateWindowKind(kind);
    Settle();
    check(QString("bar with kind %1").arg(kind), nullptr, bar->actions());
    for (QAction* a : bar->actions())
      if (QMenu* popup = a->menu()) {
        check(popup->title(), popup, popup->actions());
        for (QAction* sub : popup->actions())
          if (sub->menu()) check(sub->menu()->title(), sub->menu(), sub->menu()->actions());
      }
  }
  // an Inspect window's menu too
  Activate(static_cast<TKSWindow*>(WindowOfKind(KindRegister)));
  TypeLine("INS stats");
  TickUntil([] { return !InspectWindowChain.empty(); });
  ASSERT_FALSE(InspectWindowChain.empty());
  MdiClient->setActiveSubWindow(InspectWindowChain.back());
  Settle();
  check("bar with an Inspect window", nullptr, bar->actions());
  if (QMenu* menu = InspectWindowChain.back()->ChildMenu()) check(menu->title(), menu, menu->actions());
}

}  // namespace
