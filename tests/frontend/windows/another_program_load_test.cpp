// Loading another program from the menu while the demo stands at main: the
// printf program linked with the toolchain's own libgcc (its DWARF 5 units
// skipped) loads with its source and says so once in the command window,
// the code window shows the code at the new PC with its mark, and the Back
// Trace window keeps nothing of the old program's registers.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/target/register_file.h"
#include "debuginfo/store/global_symbols.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tmain_window.h"
#include "frontend/windows/tsub_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

class AnotherProgramLoad : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
    for (const char* name : {"printf.c", "printf.h", "printf_main.c", "printf_v850e_O0.elf"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/printf/" + name, dir + "/" + name);
  }
  size_t CommandCount(const std::string& text) const {
    size_t n = 0;
    for (const std::string& row : CommandRows()) n += row.find(text) != std::string::npos;
    return n;
  }
  void LoadPrintf() {
    Frame()->App()->LoadProgramCommand("printf_v850e_O0.elf", false);
    Serve();
  }
};

TEST_F(AnotherProgramLoad, TheNewProgramLoadsWithItsSourceAndSaysWhatItSkipped) {
  LoadPrintf();
  u32 main = 0;
  ASSERT_TRUE(LookupSymbolAddress("main", &main));
  // Only libgcc's units were stepped over: no other build is asked for.
  EXPECT_EQ(1u, CommandCount("libgccの読めない版のDWARFユニットを22個読み飛ばしました"));
  EXPECT_EQ(0u, CommandCount("-gdwarf-2"));
  // The program's own source: at main the code window shows its line.
  TypeLine("G main");
  ASSERT_EQ(main, ProgramCounter);
  const int pc = PcRow();
  ASSERT_GE(pc, 0);
  EXPECT_NE(std::string::npos, CodeRows()[static_cast<size_t>(pc)].find("{")) << CodeRows()[static_cast<size_t>(pc)];
  bool source = false;
  for (const std::string& row : CodeRows()) source = source || row.find("double ratio = 22.0 / 7.0;") != std::string::npos;
  EXPECT_TRUE(source);
  SaveGrab(Frame(), "printf_program_at_main");
}

TEST_F(AnotherProgramLoad, TheCodeWindowShowsTheCodeAtTheNewPc) {
  LoadPrintf();
  // The PC is at the entry, in start-up code without lines: its code with
  // the PC mark, not a source file from its first line.
  ASSERT_EQ(0u, ProgramCounter);
  const int pc = PcRow();
  ASSERT_GE(pc, 0) << "no PC mark";
  EXPECT_EQ(0u, CodeRows()[static_cast<size_t>(pc)].find("00000000")) << CodeRows()[static_cast<size_t>(pc)];
  for (const std::string& row : CodeRows()) EXPECT_EQ(std::string::npos, row.find("0001|")) << row;
}

// The old program's link register (main's return into the demo's start-up
// code) is no caller of the new program's entry.
TEST_F(AnotherProgramLoad, TheBackTraceShowsOnlyTheEntrysFrame) {
  LoadPrintf();
  ASSERT_NE(0u, RegisterFile.r[31]);
  TSubWindow* trace = Window(KindBackTrace);
  EXPECT_EQ(1u, trace->LineCount);
  EXPECT_EQ(" start()", Line(trace, 0));
}

}  // namespace
