// The line-list window base on a list of numbered lines: moves at both ends,
// the scroll bar's thumb over a list longer than 32 bits count, header rows
// that never take the cursor, the cursor line read when a command runs, the
// search placing the found line a third from the top.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "frontend/host/qt_text.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/tsub_window.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"
#include "frontend/app/ks_frame.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

// "line n" for every line; Del and F3 record the cursor line they act on.
class NumberedList : public TSubWindow {
 public:
  NumberedList(uint64_t lines, int headerRows) : TSubWindow(KindHistory, "list", headerRows) { LineCount = lines; }
  int GetLine(int row, uint64_t line, char* text, u32 size) override {
    if (TSubWindow::GetLine(row, line, text, size)) return LineNormal;
    if (row < HeaderRows()) {
      std::snprintf(text, size, "header");
      return LineNormal;
    }
    std::snprintf(text, size, "line %llu", static_cast<unsigned long long>(line));
    return row == CursorRow ? LineCursor : LineNormal;
  }
  void DeleteKey() override { acted.push_back(CursorLine()); }
  std::vector<uint64_t> acted;
};

class LineListWindow : public ::testing::Test {
 protected:
  void SetUp() override { InitStringTable(); }
  // A window of about visibleRows rows in an MDI area.
  NumberedList* Make(uint64_t lines, int headerRows = 0, int visibleRows = 10) {
    area_ = std::make_unique<QMdiArea>();
    area_->resize(600, 600);
    auto* w = new NumberedList(lines, headerRows);
    area_->addSubWindow(w);
    area_->show();
    w->show();
    const int frame = w->height() - w->View()->height();
    w->resize(400, visibleRows * w->CellHeight() + frame + 2);
    area_->setActiveSubWindow(w);
    w->Activated();
    QApplication::processEvents();
    w->Refresh(1);
    QApplication::processEvents();
    return w;
  }
  static std::string Row(NumberedList* w, int row) {
    const int length = w->FetchRow(row);
    return std::string(RowTextBuffer, static_cast<size_t>(length));
  }
  static void Key(NumberedList* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w->View(), static_cast<Qt::Key>(key), mods);
  }
  std::unique_ptr<QMdiArea> area_;
};

TEST_F(LineListWindow, MovesStopAtBothEndsAndPagesKeepTheCursorRow) {
  NumberedList* w = Make(25);
  const int rows = w->Rows();
  ASSERT_GE(rows, 5);
  Key(w, Qt::Key_Up);
  EXPECT_EQ(0u, w->CursorLine()) << "Up on the first line moves nothing";
  Key(w, Qt::Key_Down);
  Key(w, Qt::Key_Down);
  EXPECT_EQ(2, w->CursorRow);
  Key(w, Qt::Key_PageDown);
  EXPECT_EQ(2, w->CursorRow) << "the cursor keeps its window row";
  EXPECT_EQ(static_cast<uint64_t>(rows), w->TopLine);
  for (int i = 0; i < 40; ++i) Key(w, Qt::Key_Down);
  EXPECT_EQ(24u, w->CursorLine()) << "Down stops on the last line";
  EXPECT_EQ(25u - rows, w->TopLine);
  // WordStar: Ctrl+Q Ctrl+R to the top, Ctrl+Q Ctrl+C to the end
  Key(w, Qt::Key_Q, Qt::ControlModifier);
  Key(w, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(0u, w->TopLine);
  Key(w, Qt::Key_Q, Qt::ControlModifier);
  Key(w, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(25u - rows, w->TopLine);
  // Ctrl+Q then another key: that key's own action, the prefix forgotten
  const uint64_t line = w->CursorLine();
  Key(w, Qt::Key_Q, Qt::ControlModifier);
  Key(w, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(line - 1, w->CursorLine());
  EXPECT_EQ(0, w->QuotePrefixPending);
}

TEST_F(LineListWindow, ShortListHidesTheBarAndBottomKeepsTopZero) {
  NumberedList* w = Make(3);
  EXPECT_FALSE(w->ScrollBar()->isVisible());
  w->EvVScroll(ScrollBottom);
  EXPECT_EQ(0u, w->TopLine);
  EXPECT_EQ("line 2", Row(w, 2));
  EXPECT_EQ("", Row(w, 3)) << "rows beyond the list are empty";
}

TEST_F(LineListWindow, ShrinkingListPutsTheCursorOnItsLastLine) {
  NumberedList* w = Make(100);
  w->EvVScroll(ScrollThumbPosition, 500);
  for (int i = 0; i < 3; ++i) Key(w, Qt::Key_Down);
  ASSERT_GT(w->CursorLine(), 40u);
  w->LineCount = 12;
  w->Refresh(0);
  EXPECT_EQ(11u, w->CursorLine());
  EXPECT_EQ(12u - w->Rows(), w->TopLine) << "the last page on screen";
}

// A list longer than a 32-bit count: the thumb reaches every part of it
// and no row is ever empty.
TEST_F(LineListWindow, ThumbWorksOverMoreThanFourGigaLines) {
  const uint64_t lines = (uint64_t{1} << 32) + 100;
  NumberedList* w = Make(lines);
  const uint64_t rows = static_cast<uint64_t>(w->Rows());
  ASSERT_TRUE(w->ScrollBar()->isVisible());
  EXPECT_EQ(0, w->ScrollThumb());
  const struct {
    int position;
    uint64_t top;
  } cases[] = {
      {0, 0},
      {250, (lines - rows) * 250 / 1000},
      {500, (lines - rows) / 2},
      {1000, lines - rows},
  };
  for (const auto& c : cases) {
    w->EvVScroll(ScrollThumbPosition, c.position);
    EXPECT_EQ(c.top, w->TopLine) << c.position;
    EXPECT_NEAR(c.position, w->ScrollThumb(), 1) << c.position;
    EXPECT_EQ("line " + std::to_string(c.top), Row(w, 0)) << c.position;
  }
  w->EvVScroll(ScrollTop);
  w->EvVScroll(ScrollBottom);
  EXPECT_EQ(lines - rows, w->TopLine);
  Key(w, Qt::Key_Down);
  EXPECT_EQ("line " + std::to_string(lines - rows + 1), Row(w, 1));
  EXPECT_EQ(1000, w->ScrollBar()->value());
}

// The thumb follows the mouse while it is dragged; the view moves when it
// is let go.
TEST_F(LineListWindow, DraggedThumbMovesTheViewWhenReleased) {
  NumberedList* w = Make(1001);
  const uint64_t rows = static_cast<uint64_t>(w->Rows());
  QScrollBar* bar = w->ScrollBar();
  bar->setSliderDown(true);
  bar->setSliderPosition(500);
  EXPECT_EQ(500, bar->sliderPosition()) << "the thumb stays under the mouse";
  EXPECT_EQ(0u, w->TopLine) << "thumb tracking moves nothing";
  bar->setSliderDown(false);
  EXPECT_EQ((1001 - rows) / 2, w->TopLine);
  EXPECT_NEAR(500, bar->value(), 1);
}

TEST_F(LineListWindow, HeaderRowsNeverTakeTheCursor) {
  NumberedList* w = Make(30, 1);
  EXPECT_EQ(1, w->CursorRow);
  EXPECT_EQ("header", Row(w, 0));
  EXPECT_EQ("line 1", Row(w, 1));
  Key(w, Qt::Key_Up);
  EXPECT_EQ(1, w->CursorRow);
  // a click on the header row leaves the cursor where it is
  QTest::qWait(1);
  w->ActivateLine(0, QPoint(2, w->CellHeight() / 2));
  EXPECT_EQ(1, w->CursorRow);
  // a double click on row 3 takes the cursor there
  w->ActivateLine(0, QPoint(2, 3 * w->CellHeight() + 1));
  EXPECT_EQ(3, w->CursorRow);
  // one line towards the end scrolls the lines but not the header
  w->EvVScroll(ScrollLineDown);
  EXPECT_EQ(1u, w->TopLine);
  EXPECT_EQ("header", Row(w, 0));
  EXPECT_EQ("line 2", Row(w, 1));
  Key(w, Qt::Key_PageUp);
  EXPECT_EQ(0u, w->TopLine);
  EXPECT_GE(w->CursorRow, 1);
}

// A command on the cursor line acts on the line under the cursor when it
// runs, however many moves were not painted yet.
TEST_F(LineListWindow, CommandsTakeTheCursorLineWhenTheyRun) {
  NumberedList* w = Make(200, 1);
  QApplication::processEvents();  // painted once: row 1 highlighted
  ASSERT_EQ(2, w->HighlightedRow);
  for (int i = 0; i < 30; ++i) w->CursorDown();  // no paint in between
  w->EvVScroll(ScrollLineDown);
  Key(w, Qt::Key_Delete);
  ASSERT_EQ(1u, w->acted.size());
  EXPECT_EQ(w->TopLine + w->CursorRow, w->acted[0]);
  EXPECT_EQ(32u, w->acted[0]);
}

TEST_F(LineListWindow, FindPlacesTheFoundLineAThirdFromTheTop) {
  NumberedList* w = Make(500);
  const int rows = w->Rows();
  FindDialogHook = [](TKSWindow*, std::string* text, bool* backward) {
    *text = "line 300";
    *backward = false;
    return true;
  };
  Key(w, Qt::Key_F4);
  EXPECT_EQ(300u, w->CursorLine());
  EXPECT_EQ(300u - rows / 3, w->TopLine);
  EXPECT_EQ(301, w->Find().continueLine);
  // Find next (Ctrl+F4) from there: the next match is further on
  FindDialogHook = nullptr;
  Key(w, Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(300u, w->CursorLine()) << "no other line holds the text";
  FindHistory.clear();
}

// Only the active window inverts its cursor line; activation redraws it.
TEST_F(LineListWindow, CursorLineIsInvertedOnlyInTheActiveWindow) {
  NumberedList* w = Make(20);
  Key(w, Qt::Key_Down);
  Key(w, Qt::Key_Down);
  const QColor background = LayoutColour(w->Layout().background);
  const QPoint probe(1, 2 * w->CellHeight() + w->CellHeight() / 2);
  auto colourAt = [&] {
    QApplication::processEvents();
    return w->View()->grab().toImage().pixelColor(probe);
  };
  EXPECT_EQ(QColor(255 - background.red(), 255 - background.green(), 255 - background.blue()), colourAt());
  auto* other = new NumberedList(5, 0);
  area_->addSubWindow(other);
  other->show();
  area_->setActiveSubWindow(other);
  EXPECT_EQ(0, w->IsActiveWindow);
  EXPECT_EQ(background, colourAt());
  area_->setActiveSubWindow(w);
  w->Activated();
  EXPECT_NE(background, colourAt());
}

// A window with its own menu that goes away (as Inspect windows do): the
// frame's menu bar drops the menu with it, and the next activation is safe.
class MenuList : public NumberedList {
 public:
  MenuList() : NumberedList(10, 0) {
    static const SubWindowMenuItem items[] = {{482, "find", false}};
    SetMenuItems(items, 1);
  }
};

class LineListMenu : public DataWindowTest {};

TEST_F(LineListMenu, ClosedWindowTakesItsMenuFromTheMenuBar) {
  StartDemo();
  auto* w = new MenuList;
  MdiClient->addSubWindow(w);
  w->show();
  MdiClient->setActiveSubWindow(w);
  Settle();
  ASSERT_TRUE(w->ChildMenu());
  const QList<QAction*> bar = Frame()->menuBar()->actions();
  EXPECT_TRUE(bar.contains(w->ChildMenu()->menuAction())) << "the window's menu is in the menu bar";
  delete w;
  Settle();
  MdiClient->setActiveSubWindow(WindowOfKind(KindRegister));
  Settle();
  EXPECT_EQ(KindRegister, CurrentWindowKind);
}

}  // namespace
