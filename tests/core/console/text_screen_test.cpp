// The virtual text screen: the character writer, attributes, double-byte
// cells, areas, dirty rectangles and the layout of both areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/console/console_output.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/console/screen_services.h"
#include "core/console/text_screen.h"
#include "batch/headless_driver.h"

namespace {

// A started core with the command window active: code area rows 0-11,
// command area rows 12-35. Writes go straight to the screen here.
class TextScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Start(""));
    row = ScreenRows - 1;
    ClearRows(ScreenRows);
    ConsoleGotoXY(0, row);
    DirtyRects[0] = DirtyRects[1] = {};
  }
  void Put(const std::string& bytes) {
    for (char c : bytes) ScreenPutChar(static_cast<u8>(c));
  }
  HeadlessDriver driver;
  int row = 0;
};

// A row's attributes set at once: the cells and the dirty rectangles as
// setting each cell would leave them, from a clean or partly dirty screen;
// a row off the screen changes nothing.
TEST_F(TextScreen, RowAttributesMatchTheirCellsSetOneByOne) {
  u8 pattern[ScreenMaxColumns];
  for (int c = 0; c < ScreenMaxColumns; ++c) pattern[c] = static_cast<u8>(c * 7);
  for (int r : {0, 3, row, -1, static_cast<int>(ScreenMaxRows)})
    for (bool dirtyBefore : {false, true})
      for (bool fill : {false, true}) {
        auto start = [&] {
          for (int c = 0; c < ScreenMaxColumns; ++c)
            for (int y : {0, 3, row}) SetCellAttribute(c, y, 1);
          DirtyRects[0] = DirtyRects[1] = {};
          if (dirtyBefore) MarkDirtyCell(5, 1), MarkDirtyCell(9, row - 1);
        };
        start();
        for (int c = 0; c < ScreenMaxColumns; ++c) SetCellAttribute(c, r, fill ? 0x70 : pattern[c]);
        std::vector<u8> cells;
        for (int y : {0, 3, row})
          for (int c = 0; c < ScreenMaxColumns; ++c) cells.push_back(GetCellAttribute(c, y));
        const DirtyRect one[2] = {DirtyRects[0], DirtyRects[1]};
        start();
        if (fill)
          FillRowAttribute(r, 0x70);
        else
          SetRowAttributes(r, pattern);
        std::vector<u8> together;
        for (int y : {0, 3, row})
          for (int c = 0; c < ScreenMaxColumns; ++c) together.push_back(GetCellAttribute(c, y));
        EXPECT_EQ(cells, together) << r << " " << dirtyBefore << " " << fill;
        for (int area : {0, 1}) {
          EXPECT_EQ(one[area].left, DirtyRects[area].left) << r << " " << area;
          EXPECT_EQ(one[area].right, DirtyRects[area].right) << r << " " << area;
          EXPECT_EQ(one[area].top, DirtyRects[area].top) << r << " " << area;
          EXPECT_EQ(one[area].bottom, DirtyRects[area].bottom) << r << " " << area;
        }
      }
}

TEST_F(TextScreen, AttributeSelection) {
  const u8 expected[8] = {0, 0x20, 0x30, 0x60, 0x70, 0x02, 0x03, 0x06};
  for (int n = 1; n <= 7; ++n) {
    ConsoleGotoXY(0, row);
    Put(std::string("\xFF") + char('0' + n) + "A\xFE" "B");
    EXPECT_EQ("AB", driver.Row(row)) << n;
    EXPECT_EQ(expected[n], driver.Attribute(0, row)) << n;
    EXPECT_EQ(7, driver.Attribute(1, row)) << n;
  }
  // Any other character after 0xFF selects attribute 3 and is printed.
  ConsoleGotoXY(0, row);
  Put("\xFFxy");
  EXPECT_EQ("xy", driver.Row(row));
  EXPECT_EQ(3, driver.Attribute(0, row));
  EXPECT_EQ(3, TextAttribute);
}

TEST_F(TextScreen, DoubleByteCharactersTakeTwoCells) {
  Put(Utf8ToCp932("日本a"));
  EXPECT_EQ("日本a", driver.Row(row));
  EXPECT_EQ(5, driver.CursorColumn());
  EXPECT_EQ(0x93, ScreenRowCells(row)[0].character);
  EXPECT_EQ(0xFA, ScreenRowCells(row)[1].character);
}

TEST_F(TextScreen, PairStartingInTheLastColumnPrintsABlank) {
  ConsoleGotoXY(ScreenColumns - 2, row);
  Put("x" + Utf8ToCp932("本") + "z");
  EXPECT_EQ(' ', ScreenRowCells(row)[ScreenColumns - 1].character);
  EXPECT_EQ('x', ScreenRowCells(row)[ScreenColumns - 2].character);
  EXPECT_EQ(ScreenColumns + 1, driver.CursorColumn());  // "z" beyond the edge only advances
}

TEST_F(TextScreen, PairAgainstANarrowOutputWidth) {
  ConsoleScreenState.outputWidth = 10;
  ConsoleGotoXY(8, row);
  Put(Utf8ToCp932("日本"));
  EXPECT_EQ(Utf8ToCp932("日"), driver.RowBytes(row).substr(8));
  EXPECT_EQ(12, driver.CursorColumn());
  ConsoleScreenState.outputWidth = ScreenColumns;
}

TEST_F(TextScreen, ControlCharacters) {
  struct Case {
    int startColumn;
    const char* bytes;
    int column;
    const char* text;
  } cases[] = {
      {3, "\t", 8, ""},          // TAB at column 3 moves to 8
      {8, "\t", 16, ""},         // always at least one blank
      {0, "\b", 0, ""},          // BS at column 0 does nothing
      {0, "ab\bc", 2, "ac"},     // BS steps back and blanks
      {0, "abc\rX", 1, "Xbc"},   // CR returns to column 0
      {0, "\x01\x1b", 2, "\x01\x1b"},  // other control codes print
  };
  for (const Case& c : cases) {
    ClearRows(ScreenRows);
    ConsoleGotoXY(c.startColumn, row);
    Put(c.bytes);
    EXPECT_EQ(c.column, driver.CursorColumn()) << c.bytes;
    EXPECT_EQ(c.text, driver.RowBytes(row).substr(c.startColumn == 0 ? 0 : std::min<size_t>(c.startColumn, driver.RowBytes(row).size())))
        << c.bytes;
  }
}

TEST_F(TextScreen, TabStopsInTheCodeAreaCountFromColumnFive) {
  SwapAreaCursor(AreaCommand, AreaCode);
  ScreenArea = AreaCode;
  ConsoleGotoXY(6, 2);
  Put("\t");
  EXPECT_EQ(13, driver.CursorColumn());
  CodeViewShowsSource = 1;
  ConsoleGotoXY(6, 2);
  Put("\t");
  EXPECT_EQ(8, driver.CursorColumn());
  CodeViewShowsSource = 0;
  RestoreCommandArea();
}

TEST_F(TextScreen, LineFeedAtTheBottomScrollsOnlyTheRegion) {
  ConsoleGotoXY(0, 5);
  Put("code");  // the code area is outside the command region: not written
  EXPECT_EQ("", driver.Row(5));
  ConsoleGotoXY(0, row - 1);
  Put("one\ntwo\nthree");
  EXPECT_EQ("one", driver.Row(row - 2));
  EXPECT_EQ("two", driver.Row(row - 1));
  EXPECT_EQ("three", driver.Row(row));
  EXPECT_EQ(row, driver.CursorRow());
  int top = AreaSlots[AreaCommand].top;
  EXPECT_EQ("", driver.Row(top - 1));
}

// Scrolling turns an index of the rows instead of moving cells. Ranges that
// overlap each other, turned far more often than they are high and more
// often than the screen has rows, must still read back row by row as a
// plain list of rows says, and a line feed at the bottom must report the
// whole command area as changed.
TEST_F(TextScreen, RowsReadBackAsAListOfRowsSaysAfterManyScrolls) {
  const int top = AreaSlots[AreaCommand].top, bottom = AreaSlots[AreaCommand].bottom;
  ASSERT_EQ(row, bottom - 1);
  std::vector<std::string> model(ScreenMaxRows);
  for (int r = 0; r < ScreenMaxRows; ++r) {
    model[r] = "row " + std::to_string(r);
    ScreenCell* cells = ScreenRowCells(r);
    for (size_t c = 0; c < model[r].size(); ++c) cells[c] = {static_cast<u8>(model[r][c]), 7};
  }
  MarkDirtyRows(0, ScreenMaxRows);  // written cells are marked, as every writer does
  auto scrollModel = [&](int from, int to, int direction) {
    auto first = model.begin() + from, last = model.begin() + to;
    if (direction > 0) {
      std::rotate(first, first + 1, last);
      model[to - 1].clear();
    } else {
      std::rotate(first, last - 1, last);
      model[from].clear();
    }
  };
  struct Step {
    int from, to, direction, times;  // from -1: lines printed into the command area
  } steps[] = {
      {-1, 0, 1, 3 * (bottom - top) + 5},
      {0, top, 1, 7},                        // the code area up
      {0, top, -1, 3},                       // and down
      {top - 4, top + 6, -1, 30},            // across both areas
      {-1, 0, 1, 11},
      {0, ScreenRows, 1, ScreenMaxRows + 9},  // the whole screen
      {5, ScreenMaxRows, -1, ScreenMaxRows + 3},
      {top, top + 1, 1, 2},                  // a range of one row
      {-1, 0, 1, bottom - top + 1},
  };
  int line = 0;
  for (const Step& s : steps) {
    const int step = static_cast<int>(&s - steps);
    for (int i = 0; i < s.times; ++i) {
      if (s.from >= 0) {
        ScrollScreenRows(s.from, s.to, s.direction);
        scrollModel(s.from, s.to, s.direction);
        continue;
      }
      DirtyRects[0] = DirtyRects[1] = {};
      const std::string text = "line " + std::to_string(++line);
      Put("\n" + text);
      scrollModel(top, bottom, 1);
      model[bottom - 1] = text;
      ASSERT_EQ(row, driver.CursorRow());
      EXPECT_EQ(0, DirtyRects[0].left) << step;
      EXPECT_EQ(ScreenMaxColumns, DirtyRects[0].right) << step;
      EXPECT_EQ(top, DirtyRects[0].top) << step;
      EXPECT_EQ(bottom, DirtyRects[0].bottom) << step;
      EXPECT_EQ(0, DirtyRects[1].bottom) << step;
    }
    for (int r = 0; r < ScreenMaxRows; ++r) ASSERT_EQ(model[r], driver.RowBytes(r)) << "row " << r << ", step " << step;
    for (int r = 0; r < ScreenMaxRows; ++r) {
      if (!model[r].empty()) continue;
      ASSERT_EQ(7, driver.Attribute(ScreenMaxColumns - 1, r)) << "row " << r << ", step " << step;
    }
  }
}

// A run of plain bytes is written in one piece where it can: whatever the
// piece took, the cells, their attributes and the cursor end as the
// byte-by-byte writer leaves them over a row written before, for runs shorter and longer than the
// pieces the writer copies at a time, with tabs, and running into the edge.
TEST_F(TextScreen, ARunOfPlainBytesWritesWhatItsBytesOneByOneWrite) {
  const std::string letters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const struct {
    const char* what;
    int column;
    i16 attribute;
    std::string text;
  } cases[] = {
      {"one byte", 0, 7, "x"},
      {"three bytes", 2, 0x20, letters.substr(0, 3)},
      {"five bytes", 2, 0x03, letters.substr(0, 5)},
      {"eleven bytes", 5, 0x06, letters.substr(0, 11)},
      {"just short of a piece", 0, 7, letters.substr(0, 15)},
      {"one piece", 0, 0x30, letters.substr(0, 16)},
      {"a piece and one", 3, 0x02, letters.substr(0, 17)},
      {"pieces and a tab", 1, 0x60, letters.substr(0, 33) + "\t" + letters.substr(0, 40)},
      {"a listing line", 0, 7, "00100008 1A5C        ADD\t-4,r3"},
      {"tabs from a stop, between stops and one column short of one", 8, 7, "\tab\tcdefgh\t\tx"},
      {"tabs of one, three, five and seven blanks", 0, 0x30, "abcdefg\tabcde\tabc\ta\tz"},
      {"a tab of five blanks at the end", 0, 7, "abc\t"},
      {"into the edge", ScreenColumns - 40, 0x70, letters + letters},
      {"a tab into the edge", ScreenColumns - 12, 7, "abc\tdefghij"},
  };
  for (const auto& c : cases) {
    auto write = [&](bool asRun) {
      ClearRows(ScreenRows);
      for (int column = 0; column < ScreenMaxColumns; ++column) ScreenRowCells(row)[column] = {'#', 0x06};
      ConsoleGotoXY(c.column, row);
      TextAttribute = c.attribute;
      size_t from = 0;
      if (asRun) from = ScreenPutPlainRun(reinterpret_cast<const u8*>(c.text.data()), static_cast<u32>(c.text.size()));
      Put(c.text.substr(from));
      TextAttribute = 7;
      const ScreenCell* cells = ScreenRowCells(row);
      std::vector<std::pair<int, int>> shown;
      for (int column = 0; column < ScreenMaxColumns; ++column)
        shown.emplace_back(cells[column].character, cells[column].attribute);
      shown.emplace_back(-1, driver.CursorColumn());
      return shown;
    };
    EXPECT_EQ(write(false), write(true)) << c.what;
  }
}

TEST_F(TextScreen, CharactersBeyondTheWidthAreNotWritten) {
  std::string wide(ScreenColumns + 20, 'w');
  Put(wide);
  EXPECT_EQ(std::string(ScreenColumns, 'w'), driver.Row(row));
  EXPECT_EQ(ScreenColumns + 20, driver.CursorColumn());
  Put("\b");  // BS beyond the last column does nothing
  EXPECT_EQ(ScreenColumns + 20, driver.CursorColumn());
}

TEST_F(TextScreen, DirtyRectanglesGrowPerArea) {
  ConsoleGotoXY(4, row);
  Put("ab");
  EXPECT_EQ(4, DirtyRects[0].left);
  EXPECT_EQ(6, DirtyRects[0].right);
  EXPECT_EQ(row, DirtyRects[0].top);
  EXPECT_EQ(row + 1, DirtyRects[0].bottom);
  EXPECT_EQ(0, DirtyRects[1].bottom);
  SetCellAttribute(2, row - 3, 0x70);
  EXPECT_EQ(2, DirtyRects[0].left);
  EXPECT_EQ(row - 3, DirtyRects[0].top);
  // The code area's rows, its last row included, go to rectangle 1.
  int lastCodeRow = ConsoleScreenState.codeAreaLastRow;
  SetCellAttribute(7, lastCodeRow, 0x60);
  EXPECT_EQ(7, DirtyRects[1].left);
  EXPECT_EQ(lastCodeRow, DirtyRects[1].top);
  EXPECT_EQ(lastCodeRow + 1, DirtyRects[1].bottom);
  EXPECT_EQ(0x60, GetCellAttribute(7, lastCodeRow));
  // The driver clears a rectangle once it has repainted it.
  driver.RunInterpreter();
  EXPECT_EQ(0, DirtyRects[0].bottom);
  EXPECT_EQ(0, DirtyRects[1].bottom);
}

TEST_F(TextScreen, WholeRowsAcrossTheAreaBoundarySplitBetweenTheRectangles) {
  const int lastCodeRow = ConsoleScreenState.codeAreaLastRow;
  MarkDirtyRows(lastCodeRow - 1, lastCodeRow + 3);
  EXPECT_EQ(0, DirtyRects[1].left);
  EXPECT_EQ(ScreenMaxColumns, DirtyRects[1].right);
  EXPECT_EQ(lastCodeRow - 1, DirtyRects[1].top);
  EXPECT_EQ(lastCodeRow + 1, DirtyRects[1].bottom);
  EXPECT_EQ(0, DirtyRects[0].left);
  EXPECT_EQ(ScreenMaxColumns, DirtyRects[0].right);
  EXPECT_EQ(lastCodeRow + 1, DirtyRects[0].top);
  EXPECT_EQ(lastCodeRow + 3, DirtyRects[0].bottom);
  // A cell inside the rectangle leaves it as it is; one below widens it.
  ConsoleGotoXY(5, lastCodeRow + 2);
  Put("x");
  EXPECT_EQ(lastCodeRow + 3, DirtyRects[0].bottom);
  ConsoleGotoXY(5, row);
  Put("y");
  EXPECT_EQ(0, DirtyRects[0].left);
  EXPECT_EQ(row + 1, DirtyRects[0].bottom);
}

// A restart clears only the rows written since the last clear: whatever a
// session wrote, through any writer, and wherever the driver had already
// taken the rectangles, the next session starts on a blank screen.
TEST_F(TextScreen, ARestartLeavesNothingOfTheLastSessionsCells) {
  const int deep = ScreenMaxRows - 1;
  // Start-up draws the rows it shows; every row below them is as new.
  auto restartsBlank = [&](const char* session) {
    ASSERT_TRUE(driver.Start(""));
    driver.RunInterpreter();
    ASSERT_LT(ScreenRows, deep - 25);
    for (int r = ScreenRows; r < ScreenMaxRows; ++r)
      for (int c = 0; c < ScreenMaxColumns; ++c) {
        const ScreenCell cell = ScreenRowCells(r)[c];
        ASSERT_EQ(0, cell.character) << session << ": row " << r << " column " << c;
        ASSERT_EQ(0, cell.attribute) << session << ": row " << r << " column " << c;
      }
  };
  ConsoleGotoXY(3, row);
  Put("abc");
  SetCellAttribute(9, deep, 0x70);
  driver.RunInterpreter();  // the rectangles are taken
  SetCellAttribute(1, deep - 5, 0x60);
  ClearRows(ScreenMaxRows);
  restartsBlank("written cells");
  // rows turned by a scroll that marks nothing (the code area marks its own)
  ScrollScreenRows(deep - 20, ScreenMaxRows, 1);
  ScrollScreenRows(deep - 20, ScreenMaxRows, -1);
  restartsBlank("turned rows");
}

TEST_F(TextScreen, CellAccessOutsideTheScreenIsIgnored) {
  SetCellAttribute(-1, 0, 1);
  SetCellAttribute(ScreenMaxColumns, 0, 1);
  SetCellAttribute(0, ScreenMaxRows, 1);
  EXPECT_EQ(0, GetCellAttribute(0, ScreenMaxRows));
  ConsoleGotoXY(100000, 100000);
  EXPECT_EQ(ScreenMaxRows - 1, driver.CursorRow());
  // A row off the screen reads blank, and what is written there reaches
  // no screen row.
  for (int offRow : {-1, int(ScreenMaxRows)}) {
    ScreenCell* cells = ScreenRowCells(offRow);
    EXPECT_EQ(' ', cells[0].character) << offRow;
    EXPECT_EQ(7, cells[ScreenMaxColumns - 1].attribute) << offRow;
    cells[0] = {'Z', 0x70};
  }
  for (int r = 0; r < ScreenMaxRows; ++r) ASSERT_EQ(std::string::npos, driver.RowBytes(r).find('Z')) << r;
}

TEST_F(TextScreen, CodeViewTitle) {
  SetCodeViewTitle("\xFEmain.c\xFF", 0);
  ASSERT_NE(nullptr, PendingCodeTitle);
  EXPECT_STREQ("main.c", PendingCodeTitle);
  SetCodeViewTitle(nullptr, 0);
  EXPECT_EQ("コード", Cp932ToUtf8(PendingCodeTitle));
  JapaneseMessages = 0;
  SetCodeViewTitle("", 0);
  EXPECT_STREQ("Code", PendingCodeTitle);
  JapaneseMessages = 1;
  std::string longName(400, 'n');
  SetCodeViewTitle(longName.c_str(), 0);
  EXPECT_EQ(254u, std::string(PendingCodeTitle).size());
  driver.RunInterpreter();
  EXPECT_EQ(nullptr, PendingCodeTitle);
  EXPECT_EQ(std::string(254, 'n'), driver.titles.back());
}

TEST_F(TextScreen, CaretIsPublishedWhileTheCoreWaits) {
  driver.TypeText("ab");
  EXPECT_EQ(2, CoreCursor.column);
  EXPECT_EQ(row, CoreCursor.row);
  HideCaret();
  EXPECT_EQ(-1, CoreCursor.column);
}

struct LayoutCase {
  int code, command, kind;
  int rows, commandTop;
};

class ScreenLayout : public ::testing::TestWithParam<LayoutCase> {
 protected:
  HeadlessDriver driver;
};

TEST_P(ScreenLayout, RecomputeClampsBothAreas) {
  const LayoutCase& c = GetParam();
  ASSERT_TRUE(driver.Start(""));
  CodeAreaRows = static_cast<i16>(c.code);
  CommandAreaRows = static_cast<i16>(c.command);
  RecomputeScreenRows(c.kind);
  EXPECT_EQ(c.rows, ScreenRows);
  EXPECT_EQ(200, ScreenColumns);
  EXPECT_EQ(c.commandTop, AreaSlots[AreaCommand].top);
  EXPECT_EQ(c.rows, AreaSlots[AreaCommand].bottom);
  EXPECT_EQ(c.commandTop - 1, ConsoleScreenState.codeAreaLastRow);
  EXPECT_LE(ScreenRows, ScreenUsableRows);
  EXPECT_GE(AreaSlots[AreaCommand].bottom - AreaSlots[AreaCommand].top, 1);
  EXPECT_GE(ConsoleScreenState.cursorRow, ConsoleScreenState.regionTop);
  EXPECT_LT(ConsoleScreenState.cursorRow, ConsoleScreenState.regionBottom);
  // The prompt still lands in the command area.
  driver.TypeLine("x");
  EXPECT_EQ(">", driver.Row(ScreenRows - 1));
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenLayout,
                         ::testing::Values(LayoutCase{12, 24, 11, 36, 12}, LayoutCase{100, 100, 11, 159, 59},
                                           LayoutCase{100, 100, 12, 159, 100},
                                           LayoutCase{500, 30, 12, 159, 158},   // code area kept, clamped
                                           LayoutCase{30, 500, 11, 159, 2},     // command area kept, clamped
                                           LayoutCase{-5, -7, 11, 3, 2},        // negative counts
                                           LayoutCase{0, 0, 12, 3, 2}, LayoutCase{159, 159, 13, 159, 158}));

TEST(ScreenLayoutWidth, OutputWidthKeepsItsDistanceFromTheEdge) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  ConsoleScreenState.outputWidth = 180;
  RecomputeScreenRows(11);
  EXPECT_EQ(180, ConsoleScreenState.outputWidth);
  EXPECT_EQ(181, ConsoleScreenState.sidePanelColumn);
}

// Console output helpers (inside the core: command-area output).

class ConsoleOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Start(""));
    driver.TypeLine("");
  }
  std::string Printed(std::function<void()> print) {
    driver.RunInCore([&] {
      ConPutChar('\n');
      print();
    });
    return driver.CommandAreaRows().back();
  }
  HeadlessDriver driver;
};

TEST_F(ConsoleOutput, StringFromSkipsWholeCharacters) {
  std::string text = Utf8ToCp932("ab日本cd");
  EXPECT_EQ("b日本cd", Printed([&] { ConPutStringFrom(text.c_str(), 1); }));
  EXPECT_EQ("本cd", Printed([&] { ConPutStringFrom(text.c_str(), 4); }));
  EXPECT_EQ(" 本cd", Printed([&] { ConPutStringFrom(text.c_str(), 3); }));  // starts on a trail byte
  EXPECT_EQ("", Printed([&] { ConPutStringFrom(text.c_str(), 50); }));
}

// A string is written in runs of printable ASCII and tabs where it can: a
// colour selection, a closing colour byte or a double-byte character at any
// place, near or across the ends of the pieces the runs are found in, still
// takes the byte-by-byte rules, and the row and the transcript come out as
// they do byte by byte.
TEST_F(ConsoleOutput, AStringWritesWhatItsBytesOneByOneWrite) {
  const std::string letters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string others[] = {"\xFF" "3", "\xFE", Utf8ToCp932("日"), "\t"};
  for (const size_t length : {1u, 2u, 3u, 15u, 16u, 17u, 31u, 32u, 33u, 47u}) {
    for (size_t at = 0; at <= length; ++at) {
      for (const std::string& other : others) {
        const std::string text = letters.substr(0, at) + other + letters.substr(0, length - at) + "\xFE";
        auto write = [&](bool whole) {
          const size_t transcript = driver.Transcript(false).size();
          driver.RunInCore([&] {
            ConPutChar('\n');
            if (whole)
              ConPutString(text.c_str());
            else
              for (char c : text) ConPutChar(static_cast<u8>(c));
          });
          std::string shown = driver.Transcript(false).substr(transcript) + "|";
          const int row = AreaSlots[AreaCommand].bottom - 1;
          for (int column = 0; column < 80; ++column) shown += static_cast<char>('0' + driver.Attribute(column, row));
          return shown;
        };
        ASSERT_EQ(write(false), write(true)) << length << " bytes, the other at " << at << ": " << other;
      }
    }
  }
}

TEST_F(ConsoleOutput, SignedAndHexWords) {
  EXPECT_EQ("     12", Printed([] { ConPutSigned("12"); }));
  EXPECT_EQ("    -12", Printed([] { ConPutSigned("-12"); }));
  EXPECT_EQ("0000ABCD 0001F000", Printed([] {
              PrintHexWord(0xabcd);
              PrintHexWord(0x1f000);
            }));
  EXPECT_EQ("12345678", Printed([] { NewLineHexWord(0x12345678); }));
}

TEST_F(ConsoleOutput, NothingReachesTheCommandAreaWhileOutputIsOff) {
  EXPECT_EQ("", Printed([] {
              ConsoleOutputOn = 0;
              ConPutString("hidden");
              ConsoleOutputOn = 1;
            }));
}

TEST_F(ConsoleOutput, CommandAreaOutputOutsideTheCoreIsDropped) {
  std::vector<std::string> before = driver.CommandAreaRows();
  ConPutString("lost");
  EXPECT_EQ(before, driver.CommandAreaRows());
}

TEST_F(ConsoleOutput, CaptureStopsBeforeTheScreenWidth) {
  static char buffer[512];
  u32 length = 0;
  driver.RunInCore([&] {
    BeginCaptureBuffer(buffer, sizeof buffer);
    for (int i = 0; i < 300; ++i) ConPutChar('c');
    ConPutChar(0xFE);
    length = EndCaptureBuffer();
  });
  EXPECT_EQ(static_cast<u32>(ScreenColumns - 1), length);
  EXPECT_EQ(std::string(ScreenColumns - 1, 'c'), buffer);
  // Outside the coroutine the symbol marks are dropped from the capture.
  BeginCaptureBuffer(buffer, 8);
  ConPutString("a\xFE" "b\xFF" "cdefghijk");
  EXPECT_EQ(7u, EndCaptureBuffer());
  EXPECT_STREQ("abcdefg", buffer);
}

// A string captured with the console's output off (the data windows'
// lines) holds what the same bytes put one by one would: the symbol marks
// dropped outside the core, the text cut before the screen width.
TEST_F(ConsoleOutput, CapturedStringsMatchTheirBytesPutOneByOne) {
  const std::string texts[] = {"plain", "a\xFE" "b\xFF" "c", std::string(300, 'w') + "\xFF" "1", ""};
  static char byString[512], byChars[512];
  for (bool inCore : {false, true})
    for (const std::string& text : texts) {
      auto capture = [&](char* buffer, bool whole) {
        const u8 savedOn = ConsoleOutputOn;
        ConsoleOutputOn = 0;
        BeginCaptureBuffer(buffer, 512);
        if (whole)
          ConPutString(text.c_str());
        else
          for (char c : text) ConPutChar(static_cast<u8>(c));
        const u32 length = EndCaptureBuffer();
        ConsoleOutputOn = savedOn;
        return length;
      };
      u32 a = 0, b = 0;
      if (inCore)
        driver.RunInCore([&] { a = capture(byString, true), b = capture(byChars, false); });
      else
        a = capture(byString, true), b = capture(byChars, false);
      EXPECT_EQ(b, a) << inCore << " " << text.size();
      EXPECT_STREQ(byChars, byString) << inCore << " " << text.size();
    }
}

TEST_F(ConsoleOutput, OutputLogEncoding) {
  static std::string log;
  log.clear();
  OutputLogWriter = [](u16, const u8* bytes, u32 n) { log.append(reinterpret_cast<const char*>(bytes), n); };
  OutputLogHandle = 5;
  std::string text = "a\tb\b\x01" + Utf8ToCp932("日") + "\n\xFF" "4z\xFE";
  driver.RunInCore([&] { ConPutString(text.c_str()); });
  OutputLogHandle = 0;
  OutputLogWriter = nullptr;
  // The log takes characters 8 to 0xFD: the attribute digit after 0xFF too.
  EXPECT_EQ("a\tb\b" + Utf8ToCp932("日") + "\r\n4z", log);
}

}  // namespace

namespace {
TEST_F(TextScreen, BlockCursorSwapsNibblesOfBothCellsOfAPair) {
  ConsoleGotoXY(0, row);
  Put("\xFF" "5a" + Utf8ToCp932("日"));
  EXPECT_EQ(0x02, driver.Attribute(1, row));
  PlaceBlockCursor(1, row);
  EXPECT_EQ(0x20, driver.Attribute(1, row));
  EXPECT_EQ(0x20, driver.Attribute(2, row));
  EXPECT_EQ(0x02, driver.Attribute(0, row));
  PlaceBlockCursor(0, row);  // moving the cursor restores the old cells
  EXPECT_EQ(0x02, driver.Attribute(1, row));
  EXPECT_EQ(0x20, driver.Attribute(0, row));
  RemoveBlockCursor();
  EXPECT_EQ(0x02, driver.Attribute(0, row));
  RemoveBlockCursor();  // nothing shown: nothing changes
  EXPECT_EQ(0x02, driver.Attribute(0, row));
}
}  // namespace
