// The line assembler command "A" against the simulated target.
#include <gtest/gtest.h>

#include "core/listing_commands.h"
#include "core/target_memory.h"
#include "tests/core/command_output.h"
#include "tests/core/emulator_test_support.h"

namespace {
using emutest::EmulatorCore;

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";

class AssembleCommand : public EmulatorCore {};

// Prints the replies for reading; only the start of the core is asserted.
TEST_F(AssembleCommand, Explore) {
  ASSERT_TRUE(StartCore(kConfig));
  // "A" stays active, so the lines up to "." are input to the assembler, not commands.
  std::printf("[%s]\n", RunCommand(driver, "A 100").c_str());
  std::printf("[%s]\n", RunCommand(driver, "mov 5,r1").c_str());
  std::printf("[%s]\n", RunCommand(driver, "jr 100").c_str());
  std::printf("[%s]\n", RunCommand(driver, "xyz").c_str());
  std::printf("[%s]\n", RunCommand(driver, "dd 12345678,1").c_str());
  std::printf("[%s]\n", RunCommand(driver, ".").c_str());
  for (auto& r : driver.CommandAreaRows()) if (!r.empty()) std::printf("|%s|\n", r.c_str());
  // MOV takes 2 bytes, JR 4 and the two DD words 8, so 100 to 10D is filled and 10C is the last
  // halfword.
  std::printf("[%s]\n", RunCommand(driver, "UX 100,10c").c_str());
}
}  // namespace
