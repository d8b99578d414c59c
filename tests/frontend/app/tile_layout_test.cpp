// Tiling: column counts and rectangles of the worked layouts, and layouts
// that must not divide by zero.
#include "frontend/app/tile_layout.h"

#include <gtest/gtest.h>

#include "frontend/app/window_layout.h"

TEST(TileLayout, ColumnCounts) {
  struct Case {
    int g, m, columns;
  } cases[] = {{3, 0, 1}, {5, 4, 2}, {5, 1, 2}, {5, 5, 3}, {5, 8, 3}, {5, 10, 4}, {0, 4, 1}, {0, 5, 2}, {1, 3, 2}};
  for (const Case& c : cases) EXPECT_EQ(TileColumnCount(c.g, c.m), c.columns) << c.g << "," << c.m;
}

TEST(TileLayout, CodeCommandAndWatchInOneColumn) {
  std::vector<TileRect> r = TileLayout({KindCode, KindCommand, KindWatch}, 800, 600);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], (TileRect{0, 0, 800, 300}));
  EXPECT_EQ(r[1], (TileRect{0, 300, 800, 450}));
  EXPECT_EQ(r[2], (TileRect{0, 450, 800, 600}));
}

TEST(TileLayout, MainGroupAndFourDataWindowsInTwoColumns) {
  std::vector<int> kinds = {KindCode, KindCode1, KindCommand, KindWatch, KindMemory,
                            KindRegister, KindStack, KindLocal, KindBreak};
  std::vector<TileRect> r = TileLayout(kinds, 900, 600);
  ASSERT_EQ(r.size(), kinds.size());
  int first = 2 * 900 / 3 - 15;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i].right, first) << i;
  EXPECT_EQ(r[0].bottom, 2 * 600 / 6);  // the code window: twice the others' share
  EXPECT_EQ(r[4].bottom, 600);
  // the register window takes the left half of a double slot, the stack
  // window the right half beside it
  EXPECT_EQ(r[5], (TileRect{first, 0, first + (900 - first) / 2, 300}));
  EXPECT_EQ(r[6], (TileRect{first + (900 - first) / 2, 0, 900, 300}));
  EXPECT_EQ(r[7], (TileRect{first, 300, 900, 450}));
  EXPECT_EQ(r[8], (TileRect{first, 450, 900, 600}));
}

TEST(TileLayout, LayoutsThatOnceDividedByZero) {
  struct Case {
    std::vector<int> kinds;
  } cases[] = {
      {{KindCode}},
      {{KindCode, KindRegister, KindStack, KindLocal}},
      {{KindCommand}},
      {{KindRegister}},
      {{KindHistory, KindIo}},
      {{}},
  };
  for (const Case& c : cases) {
    std::vector<TileRect> r = TileLayout(c.kinds, 400, 300);
    ASSERT_EQ(r.size(), c.kinds.size());
    for (const TileRect& t : r) {
      EXPECT_LE(t.left, t.right);
      EXPECT_LE(t.top, t.bottom);
      EXPECT_LE(t.right, 400);
      EXPECT_LE(t.bottom, 300);
    }
  }
  EXPECT_EQ(TileLayout({KindCode}, 400, 300)[0], (TileRect{0, 0, 400, 300}));
  // a code window alone in its column, with data windows beside it
  std::vector<TileRect> r = TileLayout({KindCode, KindRegister, KindStack, KindLocal}, 400, 300);
  EXPECT_EQ(r[0], (TileRect{0, 0, 2 * 400 / 3 - 15, 300}));
}
