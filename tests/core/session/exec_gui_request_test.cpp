// The synchronous bridge: every mode's success and failure path, with the
// suspended core's parse state, error word, radix, dump size letter, code
// view and pending request left as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/runtime/code_view_state.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/target/emulator_error.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "core/memory/memory_dump.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/runtime/parse.h"
#include "core/trace/trace_view.h"
#include "core/watch/watch_list.h"
#include "resources/string_table.h"
#include "tests/support/command_output.h"
#include "batch/headless_driver.h"

namespace {

const char* const kAddressError = "アドレス指定が誤りです";
const char* const kDataError = "データ指定が誤りです";
const char* const kVerifyError = "Ｖｅｒｉｆｙエラー";
const char* const kMapError = "バス／アドレス／マップエラー";
const char* const kFormatError = "コマンドのフォーマットが不正です";
const char* const kSameBounds = "上下アドレスが同じです";
const char* const kNoSuchSetting = "指定された設定がありません";

std::string StatusText() {
  u16 w = CoreStatusWord;
  if (!w) return "";
  const char* text;
  if (w & 0x8000)
    text = ResString(700 + (w & 0x7FFF));
  else if (w & 0x4000)
    text = MessageText;
  else
    text = ResString(w);
  if (*text == '\n') ++text;
  while (*text == ' ') ++text;
  return Cp932ToUtf8(text);
}

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Start(""));
    // The suspended core's state: a command half parsed, an unhandled request.
    std::strcpy(CommandLine, "D 1000,20");
    ParsePointer = CommandLine + 2;
    ErrorWord = -2;
    DisplayRadix = 10;
    DumpSizeLetter = 'W';
    GuiRequest = RequestRefreshBreak;
    CodeViewAddress = 0x4444;
    CodeViewMode = 1;
    CoreRequestBlock.params = {};
  }
  void TearDown() override {
    ClearMemoryMap();
    GuiRequest = 0;
  }

  struct Expect {
    int result;
    const char* status;
  };
  // Runs the mode and checks the outcome and that nothing of the suspended
  // core's state moved.
  void Check(int mode, const char* text, Expect e, u32 viewAddress = 0x4444) {
    CoreStatusWord = 0;
    int result = ExecGuiRequest(text, mode);
    std::string where = "mode " + std::to_string(mode) + " '" + (text ? text : "(null)") + "'";
    EXPECT_EQ(e.result, result) << where;
    EXPECT_EQ(e.status, StatusText()) << where;
    EXPECT_EQ(CommandLine + 2, ParsePointer) << where;
    EXPECT_STREQ("D 1000,20", CommandLine) << where;
    EXPECT_EQ(-2, ErrorWord) << where;
    EXPECT_EQ(10, DisplayRadix) << where;
    EXPECT_EQ('W', DumpSizeLetter) << where;
    EXPECT_EQ(RequestRefreshBreak, GuiRequest) << where;
    EXPECT_EQ(0, PendingMessageId) << where;
    EXPECT_EQ(0u, ServiceActive) << where;
    EXPECT_EQ(viewAddress, CodeViewAddress) << where;
  }
  HeadlessDriver driver;
};

// Mode 3 runs the "Y" command on the numbers it is given.
TEST_F(Bridge, WatchDeleteModeRunsTheYCommand) {
  WatchTable[0] = {0x100, 0, 16, 1, 'B', 0};
  WatchTable[1] = {0x200, 0, 16, 1, 'B', 0};
  WatchCount = 2;
  Check(ServiceDeleteWatch, "3", {1, kNoSuchSetting});
  EXPECT_EQ(2, WatchCount);
  Check(ServiceDeleteWatch, "1", {0, ""});
  ASSERT_EQ(1, WatchCount);
  EXPECT_EQ(0x200u, WatchTable[0].address);
  Check(ServiceDeleteWatch, "*", {0, ""});
  EXPECT_EQ(0, WatchCount);
}

TEST_F(Bridge, ProgramLoadOfAMissingFileFailsWithItsMessage) {
  Check(ServiceLoadProgram, "LP /nonexistent/demo.elf", {1, "指定ファイルがありません"});
}

// The event dialogs' commands: a good text succeeds, a bad one comes back
// with the command's own message as the status.
TEST_F(Bridge, EventCommandModes) {
  const struct {
    int mode;
    const char* text;
    Expect expect;
  } cases[] = {
      {ServiceHardwareBreak, "1000,W,12X4", {0, ""}},
      {ServiceHardwareBreak, "1,E,1000", {1, kFormatError}},
      {ServiceHardwareBreak, "C*", {0, ""}},
      {ServiceTrigger, "100,EX", {0, ""}},
      {ServiceTrigger, "100~100", {1, kSameBounds}},
      {ServiceRealtimeRam, "1000", {1, kFormatError}},
      {ServiceRealtimeRam, "BASE=FF8001", {1, kAddressError}},
      {ServiceTraceMode, "ALL", {1, kFormatError}},
      {ServiceTraceStartFrame, "5", {0, ""}},
      {ServiceTraceStartFrame, ",7", {0, ""}},
      {ServiceTraceStartFrame, "5 5", {1, kDataError}},
  };
  for (const auto& c : cases) Check(c.mode, c.text, c.expect);
  EXPECT_EQ(7u, TraceOffset);  // the history offset dialog's start frame
}

TEST_F(Bridge, AddressMode) {
  Check(ServiceAddress, "1000", {0, ""});
  EXPECT_EQ(0x1000u, CoreRequestBlock.params.words[0]);
  Check(ServiceAddress, "1000,20", {0, ""});
  EXPECT_EQ(0x1000u, CoreRequestBlock.params.words[0]);
  EXPECT_EQ(20u, CoreRequestBlock.params.words[1]);  // the second value is decimal
  Check(ServiceAddress, " ffe0 , 7 ", {0, ""});
  EXPECT_EQ(0xFFE0u, CoreRequestBlock.params.words[0]);
  EXPECT_EQ(7u, CoreRequestBlock.params.words[1]);
  CoreRequestBlock.params = {};
  const char* const bads[] = {"zz", "", "1000,", "1000,x", "1000 1", nullptr};
  for (const char* bad : bads) {
    Check(ServiceAddress, bad, {1, kAddressError});
    EXPECT_EQ(0u, CoreRequestBlock.params.words[0]) << (bad ? bad : "(null)");
  }
}

TEST_F(Bridge, ChangeMemoryMode) {
  MemoryView view{};
  auto& request = *reinterpret_cast<ChangeMemoryRequest*>(CoreRequestBlock.params.bytes);
  request = {0x1000, 16, 0, &view, 0};
  Check(ServiceChangeMemory, "12 34", {1, kVerifyError});  // no emulator connected here
  request = {0x1000, 16, 0, &view, 0};
  Check(ServiceChangeMemory, "12 zz", {1, kDataError});
  request = {0x1000, 16, 0, nullptr, 0};
  Check(ServiceChangeMemory, "12", {1, kDataError});
  request = {0x1000, 8, 0, &view, 0};
  Check(ServiceChangeMemory, "12", {1, kDataError});
}

TEST_F(Bridge, SetRegisterMode) {
  auto& request = *reinterpret_cast<SetRegisterRequest*>(CoreRequestBlock.params.bytes);
  request = {"R3(sp)", "1000"};
  Check(ServiceSetRegister, "", {0, ""});  // the name is cut at '('; radix 10 here
  EXPECT_EQ(1000u, RegisterFile.r[3]);
  request = {"EIPC(0)", "16"};
  Check(ServiceSetRegister, "", {0, ""});  // not R or PC: a system register
  EXPECT_EQ(16u, RegisterFile.system[SysEIPC]);
  request = {"R5", "zz"};
  Check(ServiceSetRegister, "", {1, kDataError});
  request = {nullptr, "1000"};
  Check(ServiceSetRegister, "", {1, kDataError});
  // a value wider than the register's 32 bits is refused, not cut
  RegisterFile.r[10] = 0x55;
  for (const char* wide : {"0x100000000", "4294967296", "0xFFFFFFFFF+1"}) {
    request = {"R10", wide};
    Check(ServiceSetRegister, "", {1, kDataError});
    EXPECT_EQ(0x55u, RegisterFile.r[10]) << wide;
  }
  request = {"R10", "0xFFFFFFFF"};
  Check(ServiceSetRegister, "", {0, ""});
  EXPECT_EQ(0xFFFFFFFFu, RegisterFile.r[10]);
  request = {"R10", "-1"};
  Check(ServiceSetRegister, "", {0, ""});
  EXPECT_EQ(0xFFFFFFFFu, RegisterFile.r[10]);
}

// The Memory window's entry refuses a value wider than its item, a 32-bit
// item's too.
TEST_F(Bridge, ChangeMemoryRefusesAWordWiderThan32Bits) {
  MemoryView view{};
  view.sizeIndex = 2;  // words
  auto& request = *reinterpret_cast<ChangeMemoryRequest*>(CoreRequestBlock.params.bytes);
  request = {0x1000, 16, 0, &view, 0};
  Check(ServiceChangeMemory, "100000000", {1, kDataError});
  request = {0x1000, 16, 0, &view, 0};
  Check(ServiceChangeMemory, "FFFFFFFF", {1, kVerifyError});  // taken: no emulator to write to here
}

TEST_F(Bridge, CodeViewToPcDrawsTheAreaFromThePc) {
  // Without a target the rows show "???"; the view starts at the PC and no
  // request is left for the front end.
  ProgramCounter = 0x1234;
  Check(ServiceCodeViewToPc, "", {0, ""}, 0x1234);
}

TEST_F(Bridge, GoToInDisassemblyMode) {
  // The address is read in the core's radix (10 here).
  Check(ServiceGoTo, "0x1800", {1, kMapError});  // no MAP range holds it
  AddMemoryRange(0x1000, 0x1FFF);
  Check(ServiceGoTo, "0x1800", {0, ""}, 0x1800);  // success moves the view
  Check(ServiceGoTo, "6144", {0, ""}, 0x1800);
  Check(ServiceGoTo, "1800", {1, kMapError}, 0x1800);
  Check(ServiceGoTo, "zz", {1, kAddressError}, 0x1800);
}

TEST_F(Bridge, GoToInSourceMode) {
  CodeViewMode = 2;
  Check(ServiceGoTo, "12x", {1, kDataError});
  Check(ServiceGoTo, "", {1, kDataError});
  Check(ServiceGoTo, "-3", {1, kDataError});
  Check(ServiceGoTo, "12", {1, kDataError});  // no file is shown
}

TEST_F(Bridge, ModesThatNeedNothingMore) {
  Check(ServiceNothing, "", {0, ""});
  Check(ServiceRedrawCode, "", {0, ""});
  Check(ServiceTraceStartFrame, "zz", {1, kDataError});
  Check(18, "", {1, kDataError});
  Check(-1, "", {1, kDataError});
}

TEST_F(Bridge, AWaitingMessageIsNeitherLostNorTurnedIntoAStatus) {
  PendingMessageId = 809;  // a System Error box the heartbeat has not shown
  CoreRequestBlock.params.words[0] = 0xAAAA;
  CoreStatusWord = 0;
  EXPECT_EQ(1, ExecGuiRequest("1000", ServiceAddress));
  EXPECT_EQ(809, PendingMessageId);
  EXPECT_EQ(0, CoreStatusWord);
  EXPECT_EQ(0xAAAAu, CoreRequestBlock.params.words[0]);  // the service did not run
  EXPECT_EQ(RequestRefreshBreak, GuiRequest);
  EXPECT_EQ(-2, ErrorWord);
  GuiRequest = 0;
  driver.Heartbeat();
  ASSERT_EQ(1u, driver.pendingMessages.size());
  EXPECT_EQ("プログラムが正しく実行できませんでした\nCPUをリセットします", driver.pendingMessages[0]);
}

TEST_F(Bridge, TheSuspendedCoreGoesOnAfterwards) {
  ExecGuiRequest("zz", ServiceAddress);
  ExecGuiRequest("1000,W", ServiceHardwareBreak);
  GuiRequest = 0;
  ErrorWord = 0;
  EXPECT_EQ("", RunCommand(driver, "N 16"));
  EXPECT_EQ(16, DisplayRadix);
  // The dialog's event (read in the suspended core's radix 10) is the
  // console's too.
  EXPECT_EQ("\nNO E/D Address    Data   Data.Mask Sts Size Symbol"
            "\n 1  E  000003E8 00000000 FFFFFFFF   W   ALL ",
            RunCommand(driver, "BH"));
}

TEST(ReportErrorOutsideTheCore, PostsTheMessageForTheHeartbeat) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  u32 mark = OutputMark();
  ReportError(5);
  EXPECT_EQ(6, PendingMessageId);
  EXPECT_EQ(1, ErrorWord);
  EXPECT_EQ("", OutputSince(mark));  // nothing printed
  PendingMessageId = 0;
  // The emulator's own text does not vanish: it is posted as such.
  std::strcpy(EmulatorErrorText, "E2 target power off");
  ReportError(-1);
  EXPECT_EQ(PendingEmulatorText, PendingMessageId);
  driver.Heartbeat();
  ASSERT_EQ(1u, driver.pendingMessages.size());
  EXPECT_EQ("E2 target power off", driver.pendingMessages[0]);
  ErrorWord = 0;
}

TEST(MemoryMapRanges, FindRange) {
  ClearMemoryMap();
  EXPECT_EQ(nullptr, FindMemoryRange(0x1000));
  MemoryRange* all = FindMemoryRange(0xFFFFFFFF);
  ASSERT_NE(nullptr, all);
  EXPECT_EQ(0u, all->start);
  EXPECT_EQ(0xFFFFFFFFu, all->end);
  ClearMemoryMap();
  AddMemoryRange(0x1000, 0x1FFF);
  AddMemoryRange(0xFFFFF000, 0xFFFFFFFF);
  EXPECT_EQ(&MemoryMap[0], FindMemoryRange(0x1FFF));
  EXPECT_EQ(nullptr, FindMemoryRange(0x2000));
  EXPECT_EQ(&MemoryMap[1], FindMemoryRange(0xFFFFF000));
  EXPECT_EQ(&MemoryMap[0], FindMemoryRange(0xFFFFFFFF));  // the first pair
  ClearMemoryMap();
}

}  // namespace
