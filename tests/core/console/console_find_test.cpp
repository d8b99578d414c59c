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
  // The request 4 the keys raised, answered with a hit (found) or not; the
  // disassembly's rows the request pointed to are kept in rows.
  FindRequest FindWith(std::initializer_list<std::array<u16, 3>> keys, bool found, u32 line = 0, u32 column = 0,
                       u32 end = 0) {
    FindRequest asked{};
    driver.answer = [&](u16 code, RequestParams& p) {
      if (code != RequestFind) return false;
      asked = p.find;
      if (p.find.rows) rows = *p.find.rows;
      if (p.find.result) *p.find.result = {found ? 1u : 0u, line, column, end, (p.find.flags & 2) ? 1u : 0u};
      return true;
    };
    for (const auto& k : keys) driver.SendKey(k[0], k[1], k[2]);
    driver.answer = nullptr;
    return asked;
  }
  FindRows rows{};
  HeadlessDriver driver;
};

TEST_F(ConsoleFind, CommandAreaSearchStartsBackwardBeforeTheNewestLine) {
  const u32 lines = CommandHistoryLines();
  const FindRequest p = FindWith({{17, 0, Ctrl}, {6, 0, Ctrl}}, false);  // ^Q ^F
  EXPECT_EQ(1u, p.area) << "the command area";
  EXPECT_EQ(2u, p.flags & 3) << "a new search, backward";
  EXPECT_EQ(lines - 2, p.startLine);
  EXPECT_EQ(0u, p.continueLine) << "no previous hit to continue after";
  EXPECT_EQ(1u, p.fromHistory) << "the lines come from the output history";
  EXPECT_EQ(nullptr, p.rows);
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
  const FindRequest again = FindWith({{12, 0, Ctrl}}, false);
  EXPECT_EQ(line, again.startLine);
  EXPECT_EQ(1u, again.startColumn);
  EXPECT_EQ(line + 1, again.continueLine) << "the continue line";
  EXPECT_EQ(2u, again.flags & 2) << "the remembered direction";
}

TEST_F(ConsoleFind, DisassemblyHitBecomesTheFirstRow) {
  driver.TypeLine("U FF8000");
  driver.SendKey(0, 0x3E, 0);  // HOME/CLR: the keys go to the code area
  const int first = CodeAreaFirstRow();
  const u32 hitAddress = CodeRowValue[first + 3];
  const FindRequest p = FindWith({{0, 0x65, 0}}, true, first + 3, 9, 12);  // F4
  EXPECT_EQ(4u, p.area) << "the disassembly";
  EXPECT_EQ(0x8000u, p.flags & 0x8000);
  ASSERT_NE(nullptr, p.rows) << "the rows travel by reference";
  EXPECT_EQ(static_cast<u32>(CodeAreaLastRow()), rows.lastRow);
  EXPECT_EQ(hitAddress, rows.addresses[first + 3]);
  EXPECT_EQ(static_cast<u8>(CodeRowInstruction), rows.kinds[first + 3]);
  EXPECT_EQ(hitAddress, CodeRowValue[first]) << "the hit row's address heads the view";
  // (the cursor marker stands on the match's first cell)
  EXPECT_EQ(32, driver.Attribute(10, first)) << "the hit row is redrawn at the top with its match marked";
  EXPECT_EQ(32, driver.Attribute(11, first));
  EXPECT_NE(32, driver.Attribute(12, first));
  EXPECT_EQ(first, CodeViewCursorRow);
  EXPECT_EQ(9, CodeViewCursorColumn);
}

}  // namespace
