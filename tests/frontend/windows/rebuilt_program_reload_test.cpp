// File ▸ 再ﾛｰﾄﾞ of a program rebuilt into the same file (the two builds of
// tests/fixtures/reload copied over each other): the new build's symbols,
// lines and frames in the windows, the break points gone as after a load
// with the status bar saying so, and a reload of an unchanged file that
// keeps them.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>

#include "core/run/break_table.h"
#include "core/target/register_file.h"
#include "core/watch/watch_list.h"
#include "debuginfo/store/global_symbols.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tsub_window.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"
#include "tests/frontend/support/data_window_test_support.h"
#include "tests/support/fixture_program.h"

namespace {

namespace fs = std::filesystem;

const std::string kFolder = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/reload/";

class RebuiltProgramReloadWindows : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
    Take("first");
    Frame()->App()->LoadProgramCommand("pump.elf", false);
    Serve();
    TypeLine("BP run_step");
    TypeLine("W ?steps");
    TypeLine("G ,/W");
    Serve();
  }
  void Take(const std::string& build) {
    for (const char* name : {"pump.elf", "pump.c"})
      fs::copy_file(kFolder + build + "/" + name, dir + "/" + name, fs::copy_options::overwrite_existing);
  }
  void Reload() {
    ASSERT_TRUE(Enabled(CmReload));
    Action(CmReload)->trigger();
    Serve();
  }
  static u32 Symbol(const char* name) {
    u32 address = 0;
    EXPECT_TRUE(LookupSymbolAddress(name, &address)) << name;
    return address;
  }
  // The code window's row with the PC fill, "" none.
  static std::string PcText() {
    const int row = PcRow();
    return row < 0 ? "" : CodeRows()[static_cast<size_t>(row)];
  }
  static std::string Numbered(u32 line, const std::string& text) {
    char number[8];
    std::snprintf(number, sizeof number, "%04u|", line);
    return number + text;
  }
  const std::string stepLine_ = "__attribute__((noinline)) int run_step(int amount)";
};

TEST_F(RebuiltProgramReloadWindows, TheRebuiltProgramIsShownWithItsNewLines) {
  const std::string oldSource = kFolder + "first/pump.c";
  ASSERT_EQ(Numbered(runtest::LineHolding(oldSource, stepLine_) + 1, "{"), PcText());
  ASSERT_EQ(1, BreakCount);
  Take("second");
  Reload();
  // read as a load reads it: the break points and watches went, which the
  // status bar says
  EXPECT_EQ(ResText(741), Frame()->StatusText());
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(0, WatchCount);
  EXPECT_EQ(1u, Window(KindBreak)->LineCount) << "its header alone";
  SaveGrab(Frame(), "rebuilt_program_reloaded");
  // the saved list puts the break point at the new function, where the run
  // stops; the code window marks its line of the new source and the Back
  // Trace window the new caller's line
  TypeLine("BL");
  TypeLine("G ,/W");
  Serve();
  const std::string newSource = kFolder + "second/pump.c";
  EXPECT_EQ(Symbol("run_step"), ProgramCounter);
  EXPECT_EQ(Numbered(runtest::LineHolding(newSource, stepLine_) + 1, "{"), PcText());
  TSubWindow* trace = Window(KindBackTrace);
  ASSERT_EQ(2u, trace->LineCount);
  char caller[32];
  std::snprintf(caller, sizeof caller, "main+%X", RegisterFile.r[31] - Symbol("main"));
  EXPECT_NE(std::string::npos, Line(trace, 1).find(caller)) << Line(trace, 1) << " / " << caller;
  SaveGrab(Frame(), "rebuilt_program_at_run_step");
}

TEST_F(RebuiltProgramReloadWindows, AnUnchangedProgramKeepsItsBreakPoints) {
  const u32 step = Symbol("run_step");
  Reload();
  EXPECT_EQ(1, BreakCount);
  EXPECT_EQ(1, WatchCount);
  EXPECT_EQ(2u, Window(KindBreak)->LineCount) << "its header and the break point";
  EXPECT_NE(ResText(741), Frame()->StatusText());
  EXPECT_EQ(step, Symbol("run_step"));
}

}  // namespace
