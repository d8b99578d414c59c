// The task-debugging plug-in host with the tests' own plug-in: loading and
// refusing libraries, every call-back of a session, the requests the core
// carries out in its key wait and the notices in their order.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/plugin/plugin_host.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/session/exec_gui_request.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/source_modules.h"
#include "core/program/load_driver.h"
#include "core/runtime/startup_options.h"
#include "core/target/plugin_notices.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_test_support.h"

namespace {
using runtest::B;

using SessionFn = void (*)(int, uint32_t, const char*, char*, uint32_t);
using NoticesFn = void (*)(char*, uint32_t);

class PluginHost : public runtest::RunCore {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    PluginTargetRunning = 0;  // a run of an earlier test ended without its stop notice
    LoadHandProgram(B);
    AddGlobalSymbol("probe", B + 0x20, 0);
    AddGlobalSymbol("probe_end", B + 0x30, 0);
    SortSymbols();
  }
  void TearDown() override {
    UnloadTaskDebugger();
    PluginRequestWake = nullptr;
    if (self_) dlclose(self_);
    ResetSourceReader();
    ResetDwarf2Sections();
    ResetDebugInfoStore();
    SourceStepMode = 0;
    LoadFileName[0] = 0;
    runtest::RunCore::TearDown();
  }
  void LoadPlugin() {
    ASSERT_EQ(0, LoadTaskDebugger(KESTRAM_TEST_PLUGIN, nullptr, 0));
    self_ = dlopen(KESTRAM_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, self_);
    session_ = reinterpret_cast<SessionFn>(dlsym(self_, "QelTestSession"));
    notices_ = reinterpret_cast<NoticesFn>(dlsym(self_, "QelTestNotices"));
    ASSERT_TRUE(session_ && notices_);
  }
  std::vector<std::string> Session(int step, u32 address, const char* symbol = "") {
    char out[4096];
    session_(step, address, symbol, out, sizeof out);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string Notices() {
    char out[256];
    notices_(out, sizeof out);
    return out;
  }
  // The core's key wait carries out what is pending.
  void LetTheCoreRun() { driver.Heartbeat(3); }

  void* self_ = nullptr;
  SessionFn session_ = nullptr;
  NoticesFn notices_ = nullptr;
};

TEST_F(PluginHost, LibrariesThatAreNotAcceptedLeaveNoPlugin) {
  EXPECT_EQ(-1, LoadTaskDebugger("/nonexistent/libqeldbg.so", nullptr, 0));
  EXPECT_EQ(-1, LoadTaskDebugger(KESTRAM_TEST_PLUGIN_NO_LEVEL, nullptr, 0));  // QelGetImpLvl missing
  EXPECT_EQ(-1, LoadTaskDebugger(KESTRAM_TEST_PLUGIN, nullptr, 0xBAD));      // QelInit refuses
  EXPECT_FALSE(TaskDebuggerLoaded());
  EXPECT_EQ(-1, NotifyTaskDebugger(4));
}

TEST_F(PluginHost, EveryCallBackOfASession) {
  LoadPlugin();
  const std::vector<std::string> expected = {
      "0=0 1=0",
      "2=0 out=1",
      "9=0 executing=0",
      "4=0 done=4",
      "3=0 done=4 bytes=DEADBEEF",
      "3 unmapped=201",
      "4 unmapped=200",
      "5 pc=0 value=ff8000",
      "5 33=300",
      "6 r10=0",
      "5 r10=1234",
      "6 psw=0",
      "6 ctpc=302",  // a system register the write-back cannot hand on: refused
      "7=0",
      "7 none=501",
      "8=0 name=probe offset=2",
      "8 small=pr tail=x",  // the name is cut to the buffer's size
      "10=500 13=501",      // no source lines here
      "17=1000 22=1000 42=1000",
      "18=0 out=0 21=0",
  };
  EXPECT_EQ(expected, Session(0, B + 0x40, "probe"));
  EXPECT_EQ((std::vector<u8>{0xDE, 0xAD, 0xBE, 0xEF}), [&] {
    std::vector<u8> b(4);
    EmuReadBlock(b.data(), B + 0x40, 4);
    return b;
  }());
  EXPECT_EQ(9u, PluginRequest.code);  // the refresh waits for the core
  LetTheCoreRun();
  EXPECT_EQ(0u, PluginRequest.code);
}

TEST_F(PluginHost, RequestsAreCarriedOutByTheCoreAndNeverOverwritten) {
  LoadPlugin();
  EXPECT_EQ(std::vector<std::string>{"19=0"}, Session(1, B + 0x10));
  EXPECT_EQ(std::vector<std::string>{"20=403"}, Session(2, B + 0x10));  // the set is still pending
  EXPECT_EQ(0, BreakCount);
  LetTheCoreRun();
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(B + 0x10, BreakTable[0].address);
  EXPECT_EQ(std::vector<std::string>{"20=0"}, Session(2, B + 0x10));
  LetTheCoreRun();
  EXPECT_EQ(0, BreakCount);
  // A step: the notices 4 and 0x68 in that order.
  Notices();
  EXPECT_EQ(std::vector<std::string>{"15=0"}, Session(3, 0));
  LetTheCoreRun();
  EXPECT_EQ(B + 2, ProgramCounter);
  EXPECT_EQ("4 68 ", Notices());
}

// The reload (program only) is noticed before it starts; a load with
// symbols is told by the menu that started it, not by the command.
TEST_F(PluginHost, ALoadIsNoticedBeforeItStarts) {
  LoadPlugin();
  const struct {
    const char* command;
    const char* first;
  } cases[] = {{"LP ", "50 "}, {"L ", ""}};
  for (const auto& c : cases) {
    Notices();
    const std::string text = c.command + FixturePath("v850/crc32_v850e_O2.elf");
    ExecGuiRequest(text.c_str(), ServiceLoadProgram);  // as the front end loads
    const std::string notices = Notices();
    EXPECT_EQ(c.first, notices.substr(0, 3)) << c.command << notices;
    EXPECT_EQ(std::string::npos, notices.find("50 ", 3)) << "once";
  }
}

// From outside the core a request is handed over at once: the wake (a
// heartbeat) runs until the core took it, at most 1000 times; from inside
// the core (a notice) it waits for the core's next key wait.
TEST_F(PluginHost, RequestsAreHandedToTheCoreByAtMost1000Wakes) {
  LoadPlugin();
  static int wakes = 0;
  static HeadlessDriver* core = nullptr;
  core = &driver;
  wakes = 0;
  PluginRequestWake = [] {
    ++wakes;
    core->Heartbeat(1);
    return true;
  };
  EXPECT_EQ(std::vector<std::string>{"19=0"}, Session(1, B + 0x10));
  EXPECT_EQ(1, wakes);
  EXPECT_EQ(0u, PluginRequest.code);
  EXPECT_EQ(1, BreakCount) << "carried out before the call-back returned";

  // a core that never takes it: the request stays, after 1000 wakes
  wakes = 0;
  PluginRequestWake = [] {
    ++wakes;
    return true;
  };
  EXPECT_EQ(std::vector<std::string>{"20=0"}, Session(2, B + 0x10));
  EXPECT_EQ(1000, wakes);
  EXPECT_EQ(8u, PluginRequest.code);
  EXPECT_EQ(1, PostPluginRequest());
  LetTheCoreRun();
  EXPECT_EQ(0, BreakCount);
  // a front end that cannot resume the core now is not asked again
  wakes = 0;
  PluginRequestWake = [] {
    ++wakes;
    return false;
  };
  EXPECT_EQ(std::vector<std::string>{"19=0"}, Session(1, B + 0x10));
  EXPECT_EQ(1, wakes);
  EXPECT_EQ(7u, PluginRequest.code);
  LetTheCoreRun();
  EXPECT_EQ(1, BreakCount);
  ClearBreakTable();

  // asked from inside the stop notice of a step: no wake
  auto breakOnStop = reinterpret_cast<void (*)(uint32_t)>(dlsym(self_, "QelTestBreakOnStop"));
  ASSERT_NE(nullptr, breakOnStop);
  breakOnStop(B + 0x14);
  wakes = 0;
  Notices();
  Command("T");
  EXPECT_EQ(0, wakes);
  EXPECT_EQ("4 68 19=0 ", Notices());
  LetTheCoreRun();
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(B + 0x14, BreakTable[0].address);
  PluginRequestWake = nullptr;
}

// The show requests bring their window forward: the code window with the
// address's row or the source line highlighted, the Memory window at the
// address.
TEST_F(PluginHost, ShowRequestsActivateTheirWindows) {
  LoadPlugin();
  auto activated = [&](u16 kind) -> const RequestParams* {
    for (const auto& r : driver.requests)
      if (r.code == RequestActivateWindow && r.params.activate.kind == kind) return &r.params;
    return nullptr;
  };
  auto rowWith = [](u32 address) {
    for (int r = CodeAreaFirstRow(); r <= CodeAreaLastRow(); ++r)
      if (CodeRowKind[r] == CodeRowInstruction && CodeRowValue[r] == address) return r;
    return -1;
  };
  driver.requests.clear();
  EXPECT_EQ(std::vector<std::string>{"11=0"}, Session(6, B + 0x10));
  LetTheCoreRun();
  ASSERT_NE(nullptr, activated(12));
  EXPECT_EQ(1, CodeViewMode);
  const int row = rowWith(B + 0x10);
  ASSERT_GE(row, 0);
  EXPECT_EQ(32, driver.Attribute(0, row));
  // a row already shown is highlighted where it stands
  const u32 top = CodeRowValue[CodeAreaFirstRow()];
  EXPECT_EQ(std::vector<std::string>{"11=0"}, Session(6, B + 0x14));
  LetTheCoreRun();
  EXPECT_EQ(top, CodeRowValue[CodeAreaFirstRow()]);
  EXPECT_EQ(32, driver.Attribute(0, rowWith(B + 0x14)));

  driver.requests.clear();
  EXPECT_EQ(std::vector<std::string>{"12=0"}, Session(7, B + 0x40));
  LetTheCoreRun();
  const RequestParams* memory = activated(1);
  ASSERT_NE(nullptr, memory);
  EXPECT_EQ(B + 0x40, memory->activate.address);

  // a source line: a third of the area's height from the top
  ObjectKind = 1;
  Command("L " + FixturePath("dwarf/probe_v850_O0.elf"));
  ASSERT_EQ(0u, LoadResult);
  SetCodeViewMode(1);
  u32 address = 0;
  ASSERT_EQ(71, LineToAddress("probe.c", 71, &address));
  driver.requests.clear();
  EXPECT_EQ(std::vector<std::string>{"10=0"}, Session(8, address));
  LetTheCoreRun();
  ASSERT_NE(nullptr, activated(12));
  EXPECT_EQ(2, CodeViewMode);
  const int third = (CodeAreaLastRow() - CodeAreaFirstRow() + 1) / 3;
  const std::string line71 = driver.Row(CodeAreaFirstRow() + third);
  EXPECT_EQ("0071|", line71.substr(0, 5)) << line71;
  EXPECT_EQ(32, driver.Attribute(10, CodeAreaFirstRow() + third));
  ObjectKind = 16;
}

// Only rows the last drawing reached count as showing the address: after a
// restart forgot the drawing (its records read as address 0), the area is
// drawn from the address before the row is highlighted.
TEST_F(PluginHost, ShowDisassemblyDrawsAnAreaWhoseRowsWereNotDrawn) {
  LoadPlugin();
  EXPECT_EQ(std::vector<std::string>{"11=0"}, Session(6, B + 0x10));
  LetTheCoreRun();
  ASSERT_EQ(1, CodeViewMode);
  const int first = CodeAreaFirstRow();
  ASSERT_EQ("00FF8010", driver.Row(first).substr(0, 8)) << driver.Row(first);
  driver.RunInCore([] {
    CodeRowsDrawnLast = -1;
    for (u32& value : CodeRowValue) value = 0;
    for (u8& kind : CodeRowKind) kind = CodeRowInstruction;
  });
  EXPECT_EQ(std::vector<std::string>{"11=0"}, Session(6, 0));
  LetTheCoreRun();
  EXPECT_EQ("00000000", driver.Row(first).substr(0, 8)) << driver.Row(first);
  EXPECT_EQ(32, driver.Attribute(0, first));
}

TEST_F(PluginHost, WhileTheTargetRunsOnlyTheStopIsTaken) {
  LoadPlugin();
  StartEndlessRun();
  ASSERT_TRUE(TargetRunState & 1);
  EXPECT_EQ(std::vector<std::string>{"14=402"}, Session(4, 0));
  EXPECT_EQ(std::vector<std::string>{"11=402"}, Session(6, B));
  EXPECT_EQ(std::vector<std::string>{"12=402"}, Session(7, B));
  EXPECT_EQ(0u, PluginRequest.code);
  EXPECT_EQ(std::vector<std::string>{"16=0"}, Session(5, 0));
  EXPECT_EQ(6u, PluginRequest.code);
  EndEndlessRun();
  EXPECT_EQ(0u, PluginRequest.code);
}

}  // namespace
