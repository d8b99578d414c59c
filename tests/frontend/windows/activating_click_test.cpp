// The click that activates a data window also puts its cursor on the
// clicked line, so that the next key acts there: Enter in the Register and
// Memory windows, Del in the Watch window, the I/O window's selection. A
// right click puts it there too before the window's popup opens, so that
// the item chosen acts on the clicked line, not on the one the cursor was
// on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <functional>

#include "core/watch/watch_list.h"
#include "frontend/app/ks_frame.h"
#include "frontend/host/qt_text.h"
#include <QMdiArea>
#include "frontend/dialogs/dialog_support.h"
#include "frontend/windows/tio_info.h"
#include "frontend/windows/tio_window.h"
#include "frontend/windows/tsub_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

class ActivatingClick : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    // code and command on the left; Register, Watch, Memory and I/O open
    std::vector<std::string> lines = StandardProject();
    lines[1 + KindCode] = LayoutLine(KindCode, 0, 0, 420, 220, 0, 12);
    lines[1 + KindCommand] = LayoutLine(KindCommand, 0, 220, 420, 440, 0, 13);
    lines[1 + KindRegister] = LayoutLine(KindRegister, 420, 0, 600, 440, 0, 8);
    lines[1 + KindWatch] = LayoutLine(KindWatch, 600, 0, 780, 150, 0, 9);
    lines[1 + KindMemory] = LayoutLine(KindMemory, 600, 150, 780, 440, 0, 10);
    lines[1 + KindIo] = LayoutLine(KindIo, 0, 440, 780, 640, 0, 11);
    lines[1 + 14] = LayoutLine(14, 0, 0, 800, 760, 0, 0, 0);
    lines[1 + 15] = LayoutLine(15, 0, 0, 790, 660, 0, 0, 0);
    StartDemo(lines);
  }
  // One click into an inactive window on the row of a line, as the user
  // makes it: the click activates the window.
  void ClickLine(TSubWindow* w, uint64_t line, int column) {
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    MdiClient->setActiveSubWindow(CommandWindow);
    Settle();
    ASSERT_EQ(CurrentWindow(), CommandWindow);
    ASSERT_GE(line, w->TopLine);
    const int row = static_cast<int>(line - w->TopLine);
    ASSERT_LT(row, w->Rows());
    const QPoint at(column * w->CellWidth() + w->CellWidth() / 2, row * w->CellHeight() + w->CellHeight() / 2);
    QTest::mouseClick(w->View(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    ASSERT_EQ(CurrentWindow(), w) << "the click activated the window";
  }
  // The line (from 0) of a window whose text holds the text; -1 none.
  static int64_t LineWith(TSubWindow* w, const std::string& text) {
    for (uint64_t n = 0; n < w->LineCount; ++n)
      if (Line(w, n).find(text) != std::string::npos) return static_cast<int64_t>(n);
    return -1;
  }
};

TEST_F(ActivatingClick, TheNextKeyActsOnTheClickedLine) {
  TypeLine("W ?squares[1]");
  TypeLine("W ?stats.sum");
  TypeLine("W ?stats.count");
  TypeLine("D 0");
  Serve();
  TSubWindow* reg = Window(KindRegister);
  TSubWindow* watch = Window(KindWatch);
  TSubWindow* memory = Window(KindMemory);
  auto* io = dynamic_cast<TIOWindow*>(WindowOfKind(KindIo));
  ASSERT_TRUE(reg && watch && memory && io);
  ASSERT_EQ(3, WatchCount);
  QString seen;
  struct Case {
    const char* what;
    TSubWindow* window;
    std::function<int64_t()> line;  // the line to click
    int column;
    int key;  // 0: none
    std::function<void(QDialog*)> dialog;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"Enter in the Register window asks for R10", reg, [&] { return LineWith(reg, "R10"); }, 2, Qt::Key_Return,
       [&](QDialog* d) { seen = d->findChild<QLabel*>("label")->text(); },
       [&] { EXPECT_EQ("R10 レジスタ", seen.toStdString()); }},
      {"Del in the Watch window deletes the third watch", watch, [] { return int64_t{2}; }, 6, Qt::Key_Delete, nullptr,
       [&] {
         ASSERT_EQ(2, WatchCount);
         EXPECT_NE(std::string::npos, Line(watch, 0).find("squares[1]")) << Line(watch, 0);
         EXPECT_NE(std::string::npos, Line(watch, 1).find("stats.sum")) << Line(watch, 1);
       }},
      {"Enter in the Memory window changes the clicked row's byte", memory,
       [&] { return LineWith(memory, "00000050"); }, 13, Qt::Key_Return,
       [&](QDialog* d) { seen = d->findChild<QComboBox*>("combo100")->currentText(); },
       [&] { EXPECT_EQ("00000050", seen.toStdString()); }},
      {"the I/O window selects the clicked group", io, [&] { return LineWith(io, "PORT"); }, 4, 0, nullptr,
       [&] {
         io->View()->repaint();
         Settle();
         EXPECT_NE(std::string::npos, FromCp932(io->Pane()->RowText(0)).toStdString().find("PORT"))
             << FromCp932(io->Pane()->RowText(0)).toStdString();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t line = c.line();
    ASSERT_GT(line, 0);
    // the cursor elsewhere: on the first line
    Activate(c.window);
    c.window->EvVScroll(ScrollTop);
    while (c.window->CursorLine() > 0 && c.window->CursorRow > 0) Key(c.window, Qt::Key_Up);
    ASSERT_NE(static_cast<uint64_t>(line), c.window->CursorLine());
    ClickLine(c.window, static_cast<uint64_t>(line), c.column);
    EXPECT_EQ(static_cast<uint64_t>(line), c.window->CursorLine());
    seen.clear();
    if (c.dialog) AnswerDialog(c.dialog);
    if (c.key) Key(c.window, c.key);
    Serve();
    c.check();
    SaveGrab(c.window, std::string("activating_click_") + c.window->GetClassName());
  }
}

// Each window current with its cursor on its first line; a right click on
// another line, then an item of the popup that opened.
TEST_F(ActivatingClick, ThePopupsItemActsOnTheRightClickedLine) {
  TypeLine("W ?squares[1]");
  TypeLine("W ?stats.sum");
  TypeLine("W ?stats.count");
  TypeLine("D 0");
  Serve();
  TSubWindow* reg = Window(KindRegister);
  TSubWindow* watch = Window(KindWatch);
  TSubWindow* memory = Window(KindMemory);
  ASSERT_TRUE(reg && watch && memory);
  ASSERT_EQ(3, WatchCount);
  QString seen;
  struct Case {
    const char* what;
    TSubWindow* window;
    std::function<int64_t()> line;  // the line to right-click
    int column;
    int item;  // the popup's item chosen
    std::function<void(QDialog*)> dialog;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"取り消し in the Watch window deletes the second watch", watch, [] { return int64_t{1}; }, 6, 472, nullptr,
       [&] {
         ASSERT_EQ(2, WatchCount);
         EXPECT_NE(std::string::npos, Line(watch, 0).find("squares[1]")) << Line(watch, 0);
         EXPECT_NE(std::string::npos, Line(watch, 1).find("stats.count")) << Line(watch, 1);
       }},
      {"値の変更 in the Register window asks for R10", reg, [&] { return LineWith(reg, "R10"); }, 2, 454,
       [&](QDialog* d) { seen = d->findChild<QLabel*>("label")->text(); },
       [&] { EXPECT_EQ("R10 レジスタ", seen.toStdString()); }},
      {"データ変更 in the Memory window changes the clicked byte", memory, [&] { return LineWith(memory, "00000050"); },
       16, 440, [&](QDialog* d) { seen = d->findChild<QComboBox*>("combo100")->currentText(); },
       [&] { EXPECT_EQ("00000051", seen.toStdString()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t line = c.line();
    ASSERT_GT(line, 0);
    Activate(c.window);
    c.window->EvVScroll(ScrollTop);
    while (c.window->CursorLine() > 0 && c.window->CursorRow > 0) Key(c.window, Qt::Key_Up);
    ASSERT_NE(static_cast<uint64_t>(line), c.window->CursorLine());
    Tick(6);  // the last popup is old enough
    const int row = static_cast<int>(line - static_cast<int64_t>(c.window->TopLine));
    QTest::mousePress(c.window->View(), Qt::RightButton, Qt::NoModifier,
                      QPoint(c.column * c.window->CellWidth() + c.window->CellWidth() / 2,
                             row * c.window->CellHeight() + c.window->CellHeight() / 2));
    Settle();
    QMenu* menu = c.window->ChildMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(static_cast<uint64_t>(line), c.window->CursorLine());
    SaveGrab(Frame(), std::string("right_click_") + c.window->GetClassName());
    QAction* item = menu->findChild<QAction*>(QString("cm%1").arg(c.item));
    ASSERT_TRUE(item);
    menu->hide();
    seen.clear();
    if (c.dialog) AnswerDialog(c.dialog);
    item->trigger();
    Serve();
    c.check();
  }
}

}  // namespace
