// The task-debugging plug-in in the windowed program (the tests' own
// plug-in, beside the test program): its show requests bring the code and
// Memory windows forward at once, and a load from the menu is noticed.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QAction>

#include "core/codeview/code_area.h"
#include "core/plugin/plugin_host.h"
#include "core/runtime/code_view_state.h"
#include "core/target/register_file.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/tmemory_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/demo_windows_support.h"

namespace {
using SessionFn = void (*)(int, uint32_t, const char*, char*, uint32_t);
using NoticesFn = void (*)(char*, uint32_t);

class PluginFrontEnd : public DemoWindowsTest {
 protected:
  void SetUp() override {
    DemoWindowsTest::SetUp();
    StartDemo({KindMemory});
    // the program loaded the plug-in beside it at start-up
    ASSERT_TRUE(TaskDebuggerLoaded());
    self_ = dlopen(KESTRAM_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, self_);
    session_ = reinterpret_cast<SessionFn>(dlsym(self_, "QelTestSession"));
    notices_ = reinterpret_cast<NoticesFn>(dlsym(self_, "QelTestNotices"));
    ASSERT_TRUE(session_ && notices_);
  }
  void TearDown() override {
    if (self_) dlclose(self_);
    DemoWindowsTest::TearDown();
  }
  std::string Session(int step, u32 address) {
    char out[256];
    session_(step, address, "", out, sizeof out);
    return out;
  }
  std::string Notices() {
    char out[256];
    notices_(out, sizeof out);
    return out;
  }
  void* self_ = nullptr;
  SessionFn session_ = nullptr;
  NoticesFn notices_ = nullptr;
};

TEST_F(PluginFrontEnd, ShowRequestsBringTheirWindowsForwardAtOnce) {
  Focus(AsMemoryWindow(WindowOfKind(KindMemory)));
  ASSERT_EQ(KindMemory, CurrentWindowKind);
  // the disassembly at main's address: the code window comes forward
  const u32 main = ProgramCounter;
  EXPECT_EQ("11=0\n", Session(6, main + 4));
  EXPECT_EQ(0u, PluginRequest.code) << "carried out before the call-back returned";
  EXPECT_EQ(KindCode, CurrentWindowKind);
  EXPECT_EQ(1, CodeViewMode);
  bool highlighted = false;
  for (int r = CodeAreaFirstRow(); r <= CodeAreaLastRow(); ++r)
    highlighted |= CodeRowKind[r] == CodeRowInstruction && CodeRowValue[r] == main + 4;
  EXPECT_TRUE(highlighted);
  SaveGrab(Frame(), "plugin_show_disassembly");

  // the Memory window at an address
  EXPECT_EQ("12=0\n", Session(7, 0xFF8100));
  EXPECT_EQ(0u, PluginRequest.code);
  EXPECT_EQ(KindMemory, CurrentWindowKind);
  TMemoryWindow* memory = AsMemoryWindow(WindowOfKind(KindMemory));
  ASSERT_TRUE(memory);
  EXPECT_EQ(0u, Row(memory, memory->CursorRow).find("00FF8100")) << Row(memory, memory->CursorRow);
}

TEST_F(PluginFrontEnd, TheMenusLoadIsNoticedOnce) {
  Notices();
  auto saved = TMDIApp::ChooseLoadFile;
  TMDIApp::ChooseLoadFile = [](QWidget*, const QString&, const QString&) { return QString("demo.elf"); };
  Action(CmLoad)->trigger();
  Settle();
  TMDIApp::ChooseLoadFile = saved;
  EXPECT_EQ("50 ", Notices());
  // the reload is a program-only load: the load itself tells the plug-in
  Action(CmReload)->trigger();
  Settle();
  EXPECT_EQ("50 ", Notices());
}

}  // namespace
