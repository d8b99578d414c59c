// The load's percentage: no division by zero for an empty file, no overflow
// for files above 42 MB, never above 100 however the total divides.
#include <gtest/gtest.h>

#include "core/console/progress_display.h"
#include "core/runtime/progress_state.h"

namespace {

TEST(LoadProgressPercent, TableOfTotals) {
  struct Case {
    u32 done, total;
    int percent;
  } const cases[] = {
      {0, 0, -1},                       // an empty file: nothing to show
      {5, 0, -1},
      {0, 1, 0},
      {25, 50, 50},                     // totals below 100
      {198, 199, 99},                   // was 198 % by dividing the total first
      {50u << 20, 100u << 20, 50},      // 100 MB: done * 100 overflowed 32 bits
      {0xFFFFFFFEu, 0xFFFFFFFFu, 99},   // the whole address space
      {0xFFFFFFFFu, 0xFFFFFFFFu, -1},   // done: the loader shows 100 itself
      {300, 200, -1},
  };
  for (const Case& c : cases) {
    ProgressDone = c.done;
    ProgressTotal = c.total;
    EXPECT_EQ(c.percent, LoadProgressPercent()) << c.done << " of " << c.total;
  }
  ProgressDone = ProgressTotal = 0;
}

}  // namespace
