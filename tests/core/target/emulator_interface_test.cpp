// The emulator interface layer against the simulated target: the connection,
// result codes with their texts and faulty state, and the fill.
#include <gtest/gtest.h>

#include "core/runtime/core_status.h"
#include "core/target/emulator_config.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "tests/support/emulator_test_support.h"

namespace {
using emutest::EmulatorCore;
using emutest::OpenBoxes;

// The two ranges cover the addresses these tests use for internal ROM and RAM.
constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n\x1a";

// Errors are provoked through the ZYN4W32_FAULT setting, written as result code, library call and
// call number: "116:ZynFillMemory:4" makes the fourth fill call fail once with 116. Calls made
// during start-up count too.
class EmulatorInterface : public EmulatorCore {};

TEST_F(EmulatorInterface, BannerShowsTheIdentificationUpToItsControlCharacter) {
  ASSERT_TRUE(StartCore(kConfig));
  EXPECT_STREQ("ZYN4W32 simulated V850E target, chip 0", EmulatorIdentText);
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("KESTRAM 0.1.0 Copyright\nZYN4W32 simulated V850E target, chip 0\n"))
      << driver.CommandAreaText();
}

TEST_F(EmulatorInterface, FailedOpenShowsTheLibraryTextAndTheExitNote) {
  // The opening fails before a session exists, so the box is looked for in OpenBoxes and not in
  // the driver's list.
  EXPECT_FALSE(StartCore(kConfig, {{"ZYN4W32_CHIP", "banana"}}));
  EXPECT_EQ(0u, EmulatorHandle);
  ASSERT_EQ(1u, OpenBoxes.size());
  const std::string& box = OpenBoxes[0];
  EXPECT_EQ(0u, box.find("KESTRAM ERROR: ")) << box;
  EXPECT_NE(std::string::npos, box.find("ZYN4W32_CHIP")) << box;  // the library's text names the culprit
  // The note "\nExit KESTRAM" is 13 characters long, so finding it at size - 13 shows that it ends
  // the text.
  EXPECT_EQ(box.size() - 13, box.find("\nExit KESTRAM")) << box;
}

TEST_F(EmulatorInterface, FailedInitialisationAtOpenShowsItsText) {
  EXPECT_FALSE(StartCore(kConfig, {{"ZYN4W32_FAULT", "117:ZynInit:1"}}));
  ASSERT_EQ(1u, OpenBoxes.size());
  EXPECT_NE(std::string::npos, OpenBoxes[0].find("\nExit KESTRAM"));
  EXPECT_EQ(117, ErrorWord);
}

// Each injected code through a wrapper that reports with ReportEmulatorError.
TEST_F(EmulatorInterface, ResultCodesSetTextErrorWordAndFaultyState) {
  // Codes 101 and 117 go into ErrorWord and mark the emulator faulty; 116 sets ErrorWord to 0 and
  // leaves the emulator usable. All three store a text, set the pending flag and put 0x1000 in
  // CoreStatusWord.
  struct Case {
    const char* fault;
    i16 errorWord;
    u16 faulty;
  } cases[] = {{"101:ZynSetBreakpoint:1", 101, 1}, {"117:ZynSetBreakpoint:1", 117, 1}, {"116:ZynSetBreakpoint:1", 0, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(StartCore(kConfig, {{"ZYN4W32_FAULT", c.fault}})) << c.fault;
    EmulatorErrorText[0] = 0;
    EmulatorErrorPending = 0;
    CoreStatusWord = 0;
    // No case expects 55, so a wrapper that failed to write ErrorWord would be noticed, also where
    // 0 is expected.
    ErrorWord = 55;
    u32 code = SetEmulatorBreak(0x100);
    EXPECT_NE(0u, code) << c.fault;
    EXPECT_EQ(c.errorWord, ErrorWord) << c.fault;
    EXPECT_EQ(c.faulty, EmulatorFaulty) << c.fault;
    EXPECT_NE(0, EmulatorErrorText[0]) << c.fault;
    EXPECT_EQ(1, EmulatorErrorPending) << c.fault;  // still there for the front end
    EXPECT_EQ(0x1000, CoreStatusWord) << c.fault;
    if (c.faulty) {
      // While the emulator is faulty, values are shown as question marks, here eight for a word.
      EXPECT_STREQ("????????", FaultyValueMarks(8));
      InitEmulatorState(1);  // the emulator answers again after initialising
      // Succeeds because the injected fault was spent on the first breakpoint call.
      EXPECT_EQ(0u, SetEmulatorBreak(0x100));
      EXPECT_EQ(0, EmulatorFaulty) << c.fault;
    }
    TearDown();
  }
}

TEST_F(EmulatorInterface, FaultyStateEndsWithTheCommandThatSawIt) {
  ASSERT_TRUE(StartCore(kConfig));
  // Set by hand, without any real error: running one command line to its end is enough to clear
  // it.
  EmulatorFaulty = 1;
  driver.TypeLine("MAP");
  EXPECT_EQ(0, EmulatorFaulty);
}

TEST_F(EmulatorInterface, MemoryCallErrorsSetMemoryFaultNotErrorWord) {
  ASSERT_TRUE(StartCore(kConfig));
  ErrorWord = 0;
  MemoryFault = 0;
  // A failed read returns 0, which is also a valid value; only MemoryFault tells the two apart, so
  // it has to be cleared before the call.
  EXPECT_EQ(0u, EmuReadWord(emutest::kNoMemory));
  EXPECT_EQ(-1, MemoryFault);
  EXPECT_EQ(0, ErrorWord);
  EXPECT_NE(0, EmulatorErrorText[0]);
  u8 block[8];
  MemoryFault = 0;
  // The block starts 4 bytes below kNoMemory, so bytes 4 to 7 lie beyond the readable part, and
  // block[7] must hold 0xFF rather than what was on the stack.
  EXPECT_NE(0u, EmuReadBlock(block, emutest::kNoMemory - 4, 8));
  EXPECT_EQ(-1, MemoryFault);
  EXPECT_EQ(0xFF, block[7]);  // bytes not read are all ones
}

TEST_F(EmulatorInterface, StepEndingInAStopCauseFetchesItsTextOnly) {
  ASSERT_TRUE(StartCore(kConfig));
  WriteTargetHalf(0x200, 0x07E0);  // halt
  WriteTargetHalf(0x202, 0x0120);
  // WriteRegistersAndRun sends the core's registers to the emulator first, so setting
  // ProgramCounter here moves the target to the halt.
  ProgramCounter = 0x200;
  EmulatorErrorText[0] = 0;
  EmulatorErrorPending = 0;
  ErrorWord = 0;
  EXPECT_EQ(0u, WriteRegistersAndRun(1));
  EXPECT_NE(0, EmulatorErrorText[0]);
  EXPECT_EQ(0, ErrorWord);
  // The halt is a normal end of a step: its text is fetched, but nothing is left pending that the
  // front end would show as an error.
  EXPECT_EQ(0, EmulatorErrorPending);
}

TEST_F(EmulatorInterface, FillWithOneItemGoesInChunksOf64K) {
  // The fourth fill call fails once: there are at least four; the fifth
  // never comes.
  ASSERT_TRUE(StartCore(kConfig, {{"ZYN4W32_FAULT", "116:ZynFillMemory:5"}}));
  u32 item = 0xA5;
  ErrorWord = 0;
  // 200000 bytes are three chunks of 65536 and a rest of 3392, four calls in all, so a fault set
  // for the fifth is not reached.
  EXPECT_EQ(0, FillTargetMemory(0x100, 200000, &item, 1, 0));
  EXPECT_EQ(0, EmulatorErrorPending);
  // The first byte, both sides of the first chunk boundary, and the last byte.
  for (u32 a : {0x100u, 0x100u + 65535, 0x100u + 65536, 0x100u + 199999}) EXPECT_EQ(0xA5u, ReadTargetByte(a)) << a;
  EXPECT_NE(0xA5u, ReadTargetByte(0x100 + 200000));
  TearDown();
  ASSERT_TRUE(StartCore(kConfig, {{"ZYN4W32_FAULT", "116:ZynFillMemory:4"}}));
  // The same fill with the fault on the fourth call, the short rest: the failure is returned and
  // left pending.
  EXPECT_EQ(1, FillTargetMemory(0x100, 200000, &item, 1, 0));
  EXPECT_EQ(1, EmulatorErrorPending);
}

TEST_F(EmulatorInterface, FillWithSeveralItemsRepeatsThePattern) {
  ASSERT_TRUE(StartCore(kConfig));
  const u32 bytes[] = {1, 2, 3};
  // The length is in bytes and the pattern need not fit: ten bytes from three items end on the
  // first item again.
  EXPECT_EQ(0, FillTargetMemory(emutest::kRamBase, 10, bytes, 3, 0));
  const u8 expected[] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1};
  for (u32 i = 0; i < 10; ++i) EXPECT_EQ(expected[i], ReadTargetByte(emutest::kRamBase + i)) << i;
  const u32 halves[] = {0x1122, 0x3344};
  // The last argument 1 selects halfwords; 8 bytes take the pair twice. The target is
  // little-endian, so 0x1122 at the lower address gives the word 0x33441122.
  EXPECT_EQ(0, FillTargetMemory(emutest::kRamBase + 0x20, 8, halves, 2, 1));
  EXPECT_EQ(0x33441122u, ReadTargetWord(emutest::kRamBase + 0x20));
  EXPECT_EQ(0x33441122u, ReadTargetWord(emutest::kRamBase + 0x24));
}

TEST_F(EmulatorInterface, MonitorPassThroughPrintsTheReply) {
  ASSERT_TRUE(StartCore(kConfig));
  EXPECT_EQ("ZYN4W32 simulated V850E target, chip 0", Command("&ver"));
  EXPECT_NE(std::string::npos, Command("NC ver").find("ZYN4W32 simulated"));
  // An empty '&' line enters the interactive mode; '&' ends it.
  driver.TypeLine("&");
  // Inside the interactive mode the line goes to the monitor without a leading '&' and is echoed
  // behind the '#' prompt.
  driver.TypeLine("ver");
  driver.TypeLine("&");
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("#ver\nZYN4W32 simulated")) << driver.CommandAreaText();
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

TEST_F(EmulatorInterface, InterfaceNumberComesFromTheOptions) {
  ASSERT_TRUE(StartCore(kConfig));
  TearDown();
  // The settings variables are removed so that the option text alone decides the interface number.
  for (const char* name : emutest::kSettingsVariables) unsetenv(name);
  // OpenEmulator takes its options from SharedTextBuffer, which must therefore be filled before
  // each opening. The option is found between other words and in lower case.
  StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, "-J -zyn2 prog.elf");
  ASSERT_EQ(0, OpenEmulator());
  ZynChipRec chip{};
  ZynEnvRec env{};
  EXPECT_EQ(0u, EmuGetEnv(&chip, &env));
  EXPECT_EQ(2, chip.interface_no);
  CloseEmulator();
  StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, "-ZYN9");
  ASSERT_EQ(0, OpenEmulator());
  EXPECT_EQ(0u, EmuGetEnv(&chip, &env));
  // 9 is not accepted as an interface number, and the number falls back to 0.
  EXPECT_EQ(0, chip.interface_no);
  CloseEmulator();
}

}  // namespace

namespace {
TEST_F(EmulatorInterface, PendingErrorStaysUntilTheFrontEndShowedIt) {
  ASSERT_TRUE(StartCore(kConfig));
  EmulatorErrorPending = 0;
  EXPECT_NE(0u, EmuMap(ZYN_MAP_RAM, 0, 0x400));  // over internal ROM: refused
  EXPECT_EQ(1, EmulatorErrorPending);
  // The heartbeat hands the pending text to the front end as status text and then clears the flag;
  // until then the flag keeps the error.
  driver.Heartbeat();
  ASSERT_FALSE(driver.statusTexts.empty());
  EXPECT_EQ(std::string(EmulatorErrorText), driver.statusTexts.back());
  EXPECT_EQ(0, EmulatorErrorPending);
}
}  // namespace
