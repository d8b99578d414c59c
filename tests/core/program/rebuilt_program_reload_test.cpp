// The reload (the front end's "LP", File ▸ 再ﾛｰﾄﾞ) of a program rebuilt
// into the same file: the two builds of tests/fixtures/reload copied over
// each other between loads, as a rebuild leaves them. A file that changed
// since its debug information was read is read again as L reads it; an
// unchanged one is written to the target alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/host/work_directory.h"
#include "core/program/load_driver.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/run/break_table.h"
#include "core/runtime/front_end_protocol.h"
#include "core/session/exec_gui_request.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "core/watch/watch_list.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/platform/emulator/elf_image.h"
#include "tests/support/elf_sections.h"
#include "tests/support/fixture_program.h"

namespace {

namespace fs = std::filesystem;

const std::string kFolder = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/reload/";

class RebuiltProgramReload : public runtest::FixtureProgramCore {
 protected:
  void SetUp() override {
    runtest::FixtureProgramCore::SetUp();
    if (HasFatalFailure()) return;
    ObjectKind = 1;  // "-XC"
    Take("first");
  }
  void TearDown() override {
    WorkDirectory[0] = 0;
    runtest::FixtureProgramCore::TearDown();
  }
  // The build's program and source over the ones in the test's folder.
  void Take(const std::string& build) {
    for (const char* name : {"pump.elf", "pump.c"})
      fs::copy_file(kFolder + build + "/" + name, directory_ + "/" + name, fs::copy_options::overwrite_existing);
  }
  // The reload as the front end asks for it: "LP" and the name loaded.
  void Reload() {
    const std::string text = "LP " + std::string(LoadFileName);
    ExecGuiRequest(text.c_str(), ServiceLoadProgram);
    ASSERT_EQ(0u, LoadResult);
  }
  static u32 Address(const std::string& build, const std::string& name) {
    ElfImage image;
    std::string error;
    EXPECT_TRUE(image.LoadFile(kFolder + build + "/pump.elf", &error)) << error;
    u32 value = 0;
    EXPECT_TRUE(image.FindSymbol("_" + name, &value)) << name;
    return value;
  }
  static std::string Listed(u32 address, const char* name) {
    char row[64];
    std::snprintf(row, sizeof row, "%08x %s", address, name);
    return row;
  }
  // A run to the next stop, the core back at its prompt.
  void Go() {
    Command("G ,/W");
    driver.Heartbeat(2);
  }
  // The code area's row that the PC fill marks, "" none.
  std::string PcRow() {
    for (int r = 0; r < 40; ++r)
      if (driver.Attribute(10, r) == kPcRowAttribute) return driver.Row(r);
    return "";
  }
  static std::string Numbered(u32 line, const std::string& text) {
    char number[8];
    std::snprintf(number, sizeof number, "%04u|", line);
    return number + text;
  }
  // run_step's first line; its entry is on the line of its '{' below
  const std::string stepLine_ = "__attribute__((noinline)) int run_step(int amount)";
  const std::string callLine_ = "total += run_step(i);";
};

TEST_F(RebuiltProgramReload, ARebuiltFileIsReadAgainAsALoadReadsIt) {
  const u32 oldStep = Address("first", "run_step");
  const u32 newStep = Address("second", "run_step");
  ASSERT_NE(oldStep, newStep);
  Command("L pump.elf");
  ASSERT_EQ(0u, LoadResult);
  EXPECT_EQ(Listed(oldStep, "run_step"), Command("X run_step"));
  Command("BP run_step");
  Command("W ?steps");
  // a stop shows the source, so that its lines are in the code view
  Go();
  ASSERT_EQ(oldStep, ProgramCounter);
  const std::string oldSource = kFolder + "first/pump.c";
  EXPECT_EQ(Numbered(runtest::LineHolding(oldSource, stepLine_) + 1, "{"), PcRow());

  Take("second");
  Reload();
  // the new program's symbols; the break points and watches went as after
  // L, the saved list sets the break point again at the new function
  EXPECT_EQ(Listed(newStep, "run_step"), Command("X run_step"));
  EXPECT_EQ(Listed(Address("second", "level_too_high"), "level_too_high"), Command("X level_too_high"));
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(0, WatchCount);
  Command("BL");
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(newStep, BreakTable[0].address);
  // the run stops at the new function's entry, the code view highlights
  // its line of the new source, K names the new caller's line and offset
  Go();
  EXPECT_EQ(newStep, ProgramCounter);
  const std::string newSource = kFolder + "second/pump.c";
  const u32 newStepLine = runtest::LineHolding(newSource, stepLine_);
  EXPECT_EQ(Numbered(newStepLine + 1, "{"), PcRow());
  const std::string trace = Command("K");
  char caller[64];
  std::snprintf(caller, sizeof caller, ":  %2u : %08X main+%X(", runtest::LineHolding(newSource, callLine_),
                RegisterFile.r[31], RegisterFile.r[31] - Address("second", "main"));
  EXPECT_NE(std::string::npos, trace.find(caller)) << trace << "\n" << caller;
  char callee[64];
  std::snprintf(callee, sizeof callee, ":  %2u : %08X run_step(", newStepLine + 1, newStep);
  EXPECT_NE(std::string::npos, trace.find(callee)) << trace << "\n" << callee;
}

// What makes a reload read the debug information again: the file's size or
// its modification time since it was read; the same file unchanged, or
// another file than the one read, is written to the target alone.
TEST_F(RebuiltProgramReload, OnlyAChangedFileIsReadAgain) {
  const auto unchanged = [](const std::string&) {};
  const auto touched = [](const std::string& path) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
  };
  const auto otherSizeSameTime = [this](const std::string& path) {
    const auto time = fs::last_write_time(path);
    Take("second");
    fs::last_write_time(path, time);
  };
  const struct {
    const char* what;
    std::function<void(const std::string&)> change;
    const char* reloaded;  // the name the reload gives, nullptr the one loaded
    bool readAgain;
  } cases[] = {
      {"unchanged", unchanged, nullptr, false},
      {"its modification time alone", touched, nullptr, true},
      {"its size alone", otherSizeSameTime, nullptr, true},
      {"another file than the one read", unchanged, "copy.elf", false},
  };
  fs::copy_file(kFolder + "second/pump.elf", directory_ + "/copy.elf");
  for (const auto& c : cases) {
    Take("first");
    Command("L pump.elf");
    ASSERT_EQ(0u, LoadResult) << c.what;
    Command("BP run_step");
    Command("W ?steps");
    const u32 symbols = SymbolCount;
    driver.RunInCore([&] {
      const u8 zero[4] = {};
      WriteTargetBlock(zero, Address("first", "run_step"), sizeof zero);
    });
    c.change(directory_ + "/pump.elf");
    const std::string text = "LP " + std::string(c.reloaded ? c.reloaded : LoadFileName);
    ExecGuiRequest(text.c_str(), ServiceLoadProgram);
    EXPECT_EQ(0u, LoadResult) << c.what;
    EXPECT_EQ(c.readAgain ? 0 : 1, BreakCount) << c.what;
    EXPECT_EQ(c.readAgain ? 0 : 1, WatchCount) << c.what;
    if (!c.readAgain) {
      EXPECT_EQ(symbols, SymbolCount) << c.what;
    }
    // the program is written to the target either way
    u8 code[4] = {};
    driver.RunInCore([&] { ReadTargetBlock(code, Address("first", "run_step"), sizeof code); });
    EXPECT_NE(0u, code[0] | code[1] | code[2] | code[3]) << c.what;
    Command("BC *");
    Command("Y *");
  }
}

// A program named by a relative path with folders: the load makes its
// folder the work directory, where the reload (and L without a name) still
// finds it.
TEST_F(RebuiltProgramReload, AProgramLoadedFromAFolderIsFoundAgain) {
  fs::create_directories(directory_ + "/build/out");
  fs::rename(directory_ + "/pump.elf", directory_ + "/build/out/pump.elf");
  Command("L build/out/pump.elf");
  ASSERT_EQ(0u, LoadResult);
  Command("BP run_step");
  Reload();
  EXPECT_EQ(1, BreakCount) << "the same file: a program-only reload";
  fs::copy_file(kFolder + "second/pump.elf", directory_ + "/build/out/pump.elf", fs::copy_options::overwrite_existing);
  Reload();
  EXPECT_EQ(Listed(Address("second", "run_step"), "run_step"), Command("X run_step"));
  driver.TypeLine("L");
  const std::vector<std::string> rows = driver.CommandAreaRows();
  EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), ">L pump.elf")) << "the question names the program";
  driver.SendKey('Y');
  EXPECT_EQ(0u, LoadResult);
}

// A reload of a rebuilt file whose debug information cannot be read (a
// unit of DWARF version 99) has emptied the store: the message says that
// the program's symbols are gone and how to get them and the break points
// back, and the file's name stays, so that the reload after the next build
// reads its symbols again (not the code alone) and BL sets the break points.
TEST_F(RebuiltProgramReload, AReloadThatCannotReadTheDebugInformationKeepsTheNameAndSaysWhatWent) {
  Command("L pump.elf");
  ASSERT_EQ(0u, LoadResult);
  Command("BP run_step");
  // the second build with its first unit's version made 99
  std::ifstream in(kFolder + "second/pump.elf", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<uint8_t> info = ReadElfSection(kFolder + "second/pump.elf", ".debug_info");
  ASSERT_GT(info.size(), 16u);
  const size_t at = bytes.find(std::string(info.begin(), info.begin() + 16));
  ASSERT_NE(std::string::npos, at);
  bytes[at + 4] = 99;
  bytes[at + 5] = 0;
  std::ofstream(directory_ + "/pump.elf", std::ios::binary | std::ios::trunc) << bytes;

  CoreStatusWord = 0;
  ExecGuiRequest("LP pump.elf", ServiceLoadProgram);
  EXPECT_EQ(1u, LoadResult);
  const std::string said = MessageText;
  EXPECT_NE(std::string::npos, said.find("BL")) << said;
  EXPECT_NE(std::string::npos, said.find("\x8d\xc4\xdb\xb0\xc4\xde")) << said;  // 再ﾛｰﾄﾞ
  EXPECT_STREQ("pump.elf", LoadFileName);
  EXPECT_EQ(0, BreakCount);

  // the next build reads well: its symbols are there again, BL finds the
  // break point at the new function
  Take("second");
  Reload();
  EXPECT_EQ(Listed(Address("second", "run_step"), "run_step"), Command("X run_step"));
  Command("BL");
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(Address("second", "run_step"), BreakTable[0].address);
}

}  // namespace
