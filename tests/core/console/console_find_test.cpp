// Find in the console areas through the headless driver: what request 4
// carries for the command area and the disassembly, and how a reported hit
// is brought into view and marked.
#include <gtest/gtest.h>

#include <string>

#include "core/codeview/code_area.h"
#include "core/codeview/console_find.h"
#include "core/console/output_history.h"
#include "core/console/text_screen.h"
#include "core/runtime/front_end_protocol.h"
#include "batch/headless_driver.h"

namespace {

constexpr u16 Ctrl = 0x10;

class ConsoleFind : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Start(""));
    for (int i = 0; i < 40; ++i) driver.TypeLine("? " + std::to_string(i));
    driver.requests.clear();
  }
  // The request 4 the keys raised, answered with a hit (found) or not.
  RequestParams FindWith(std::initializer_list<std::array<u16, 3>> keys, bool found, u32 line = 0, u32 column = 0,
                         u32 end = 0) {
    RequestParams asked{};
    driver.answer = [&](u16 code, RequestParams& p) {
      if (code != RequestFind) return false;
      asked = p;
      p.words[12] = found ? 1 : 0;
      p.words[13] = line;
      p.words[14] = column;
      p.words[15] = end;
      return true;
    };
    for (const auto& k : keys) driver.SendKey(k[0], k[1], k[2]);
    driver.answer = nullptr;
    return asked;
  }
  HeadlessDriver driver;
};

TEST_F(ConsoleFind, CommandAreaSearchStartsBackwardBeforeTheNewestLine) {
  const u32 lines = CommandHistoryLines();
  const RequestParams p = FindWith({{17, 0, Ctrl}, {6, 0, Ctrl}}, false);  // ^Q ^F
  EXPECT_EQ(1u, p.words[0]) << "the command area";
  EXPECT_EQ(2u, p.words[1] & 3) << "a new search, backward";
  EXPECT_EQ(lines - 2, p.words[2]);
  EXPECT_EQ(0u, p.words[4]) << "no previous hit to continue after";
  EXPECT_EQ(1u, p.words[5]) << "the lines come from the output history";
}

TEST_F(ConsoleFind, AHitInTheCommandAreaIsShownAndMarked) {
  // history line 10 holds ">? 5" or its answer; mark columns 1-2 of it
  const u32 line = 10;
  FindWith({{17, 0, Ctrl}, {6, 0, Ctrl}}, true, line, 1, 3);
  const AreaSlot& area = AreaSlots[AreaCommand];
  const u32 bottom = CommandViewBottomLine();
  ASSERT_LE(bottom - line, static_cast<u32>(area.bottom - area.top - 1)) << "the hit line is in view";
  const int row = area.bottom - 1 - static_cast<int>(bottom - line);
  EXPECT_EQ(32, driver.Attribute(1, row));
  EXPECT_EQ(32, driver.Attribute(2, row));
  EXPECT_NE(32, driver.Attribute(3, row));

  // ^L goes on after the hit while the view stays
  const RequestParams again = FindWith({{12, 0, Ctrl}}, false);
  EXPECT_EQ(line, again.words[2]);
  EXPECT_EQ(1u, again.words[3]);
  EXPECT_EQ(line + 1, again.words[4]) << "the continue line";
  EXPECT_EQ(2u, again.words[1] & 2) << "the remembered direction";
}

TEST_F(ConsoleFind, DisassemblyHitBecomesTheFirstRow) {
  driver.TypeLine("U FF8000");
  driver.SendKey(0, 0x3E, 0);  // HOME/CLR: the keys go to the code area
  const RequestParams p = FindWith({{0, 0x65, 0}}, true, CodeAreaFirstRow() + 3, 9, 12);  // F4
  EXPECT_EQ(4u, p.words[0]) << "the disassembly";
  EXPECT_EQ(0x8000u, p.words[1] & 0x8000);
  EXPECT_EQ(static_cast<u32>(CodeAreaLastRow()), p.words[5]);
  const int first = CodeAreaFirstRow();
  // (the cursor marker stands on the match's first cell)
  EXPECT_EQ(32, driver.Attribute(10, first)) << "the hit row is redrawn at the top with its match marked";
  EXPECT_EQ(32, driver.Attribute(11, first));
  EXPECT_NE(32, driver.Attribute(12, first));
  EXPECT_EQ(first, CodeViewCursorRow);
  EXPECT_EQ(9, CodeViewCursorColumn);
}

}  // namespace
