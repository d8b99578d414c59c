// The code window right after a program load: the windowed start-up load
// and the menu's load show the program at once, and the status bar keeps
// no "win3_syscmd Error" from them.
#include <gtest/gtest.h>

#include <QStatusBar>
#include <filesystem>

#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {

class CodeWindowLoad : public FrameTest {
 protected:
  void CopyDemo() {
    for (const char* name : {"demo.elf", "demo.c", "crt0.S"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/" + name, dir + "/" + name);
  }
  static std::vector<std::string> Rows(TMainWindow* w) {
    std::vector<std::string> rows;
    for (int r = 0; r < w->Rows(); ++r) {
      const int length = w->FetchRow(r);
      rows.push_back(FromCp932(std::string_view(RowTextBuffer, length)).toStdString());
    }
    return rows;
  }
  static bool Shows(TMainWindow* w, const std::string& text) {
    for (const std::string& row : Rows(w))
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // The status bar over a few heartbeat ticks never showed the text.
  bool StatusStaysClearOf(const QString& text, int ticks = 6) {
    for (int i = 0; i < ticks; ++i) {
      Tick();
      if (Frame()->StatusText() == text) return false;
    }
    return true;
  }
  TCODEWindow* Code() const { return AsCodeWindow(WindowOfKind(KindCode)); }
};

TEST_F(CodeWindowLoad, StartUpLoadShowsTheProgramAtOnce) {
  CopyDemo();
  WriteProject(StandardProject());
  ASSERT_EQ(Start({"-XC", "demo.elf"}), -1);
  ASSERT_TRUE(Code());
  // the source of the demo is in the code window before any step or U
  // (the PC lies in the start-up code, which has no lines: the program's
  // first source file is shown from its first line)
  const std::vector<std::string> rows = Rows(Code());
  EXPECT_EQ(0u, rows[0].find("0001|/* KESTRAM demo")) << rows[0];
  EXPECT_FALSE(Shows(Code(), "????")) << "not the view drawn before the load";
  EXPECT_TRUE(StatusStaysClearOf(ResText(729)));
  SaveGrab(Frame(), "code_after_startup_load");
}

TEST_F(CodeWindowLoad, MenuLoadShowsTheProgramAndNoBridgeError) {
  CopyDemo();
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  const std::vector<std::string> before = Rows(Code());
  Frame()->App()->LoadProgramCommand("demo.elf", false);
  const std::vector<std::string> after = Rows(Code());
  EXPECT_NE(before, after) << "the load redrew the code window";
  EXPECT_NE(0x801D, CoreStatusWord);
  EXPECT_TRUE(StatusStaysClearOf(ResText(729)));
  SaveGrab(Frame(), "code_after_menu_load");
}

}  // namespace
