// Scroll thumbs in per mille for the console windows' scroll bars.
#include <gtest/gtest.h>

#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/memory_map.h"
#include "core/codeview/scroll_thumbs.h"
#include "batch/headless_driver.h"

namespace {

TEST(ScrollThumbs, DisassemblyViewFollowsTheAddressInItsRange) {
  ClearMemoryMap();
  AddMemoryRange(0x1000, 0x1FFF);
  AddMemoryRange(0x100000, 0x4FFFFF);
  CodeViewMode = 1;
  struct Case {
    u32 address;
    u32 permille;
  } cases[] = {
      {0x1000, 0},         {0x1800, 500},      {0x1FFF, 999},  {0x2000, 0},  // outside every range
      {0x180000, 125},     {0x4FFFFF, 1000},   {0x300000, 500},
  };
  for (const Case& c : cases) {
    CodeViewAddress = c.address;
    EXPECT_EQ(c.permille, GetCodeScrollPermille()) << std::hex << c.address;
  }
  // One range over the whole address space.
  ClearMemoryMap();
  AddMemoryRange(0, 0xFFFFFFFF);
  CodeViewAddress = 0x80000000;
  EXPECT_EQ(500u, GetCodeScrollPermille());
  CodeViewAddress = 0x800;
  EXPECT_EQ(0u, GetCodeScrollPermille());
  ClearMemoryMap();
  CodeViewMode = 0;
  CodeViewAddress = 0;
}

TEST(ScrollThumbs, SourceAndCommandAreas) {
  EXPECT_EQ(1000u, SourceScrollPermille(91, 100, 10));  // the end is in view
  EXPECT_EQ(0u, SourceScrollPermille(1, 100, 10));
  EXPECT_EQ(0u, SourceScrollPermille(0, 100, 10));
  EXPECT_EQ(500u, SourceScrollPermille(46, 100, 10));
  EXPECT_EQ(1000u, SourceScrollPermille(1, 5, 10));  // a short file
  EXPECT_EQ(0u, CommandScrollPermille(20, 20, 24));   // the whole history fits
  EXPECT_EQ(0u, CommandScrollPermille(24, 100, 24));  // the first screenful
  EXPECT_EQ(500u, CommandScrollPermille(62, 100, 24));
  EXPECT_EQ(1000u, CommandScrollPermille(100, 100, 24));
}

TEST(ScrollThumbs, PositionsGoToTheFrontEndAsRequest22) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.requests.clear();  // start-up posts the key-mode legend
  driver.RunInCore([] {
    SetCodeScrollPos(250);
    SetCommandScrollPos(750);
  });
  // (the line editor may post its legend when the core waits again)
  std::vector<HeadlessDriver::Request> positions;
  for (const auto& r : driver.requests)
    if (r.code == RequestScrollPosition) positions.push_back(r);
  ASSERT_EQ(2u, positions.size());
  EXPECT_EQ(0u, positions[0].params.scrollPosition.commandWindow);
  EXPECT_EQ(250u, positions[0].params.scrollPosition.position);
  EXPECT_EQ(1u, positions[1].params.scrollPosition.commandWindow);
  EXPECT_EQ(750u, positions[1].params.scrollPosition.position);
}

}  // namespace
