// The CPU features come from the target: at start-up the emulator's chip
// record (V850 or V850E core) chooses them, as a build for that chip would,
// and with them the system registers and opcode rows the debugger offers.
#include <gtest/gtest.h>

#include <string>

#include "core/target/cpu_features.h"
#include "core/target/register_file.h"
#include "tests/support/emulator_test_support.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";

struct ChipCase {
  const char* core;  // ZYN4W32_CORE, "" the default
  u8 flags;
};

class CpuFeaturesFromChip : public emutest::EmulatorCore, public ::testing::WithParamInterface<ChipCase> {};

TEST_P(CpuFeaturesFromChip, TheChipsCoreChoosesTheFeatures) {
  const ChipCase& c = GetParam();
  CpuFeatureFlags = 0x80;
  std::map<std::string, std::string> settings;
  if (*c.core) settings["ZYN4W32_CORE"] = c.core;
  ASSERT_TRUE(StartCore(kConfig, settings));
  EXPECT_EQ(c.flags, CpuFeatureFlags);
  EXPECT_EQ(c.flags == 0xC0, IsSystemRegisterPresent(SysCTBP));
  // zxb r5: the V850E's own instruction; a plain V850 knows the halfword
  // as another one.
  EmuWriteHalf(0xFF8000, 0x0085);
  const std::string listing = Command("UX FF8000,FF8000");
  EXPECT_EQ(c.flags == 0xC0, listing.find("ZXB") != std::string::npos) << listing;
  // The line assembler takes the V850E's instructions on a V850E.
  Command("A FF8010");
  Command("prepare 801,10");
  Command("");
  const std::string assembled = Command("UX FF8010,FF8010");
  EXPECT_EQ(c.flags == 0xC0, assembled.find("07A10021    PREPARE") != std::string::npos) << assembled;
}

INSTANTIATE_TEST_SUITE_P(Cores, CpuFeaturesFromChip,
                         ::testing::Values(ChipCase{"", 0xC0}, ChipCase{"V850E", 0xC0}, ChipCase{"V850", 0x80}),
                         [](const ::testing::TestParamInfo<ChipCase>& info) {
                           return *info.param.core ? std::string(info.param.core) : std::string("Default");
                         });

TEST(CpuFeatures, EachCoreHasTheFlagsOfItsBuild) {
  EXPECT_EQ(0x80, CpuFeaturesOfCore(0));
  EXPECT_EQ(0xC0, CpuFeaturesOfCore(1));
  EXPECT_EQ(0x80, CpuFeaturesOfCore(7));
}

}  // namespace
