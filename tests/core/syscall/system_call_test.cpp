// The target's system calls through SYSC: console output, a file written,
// read and sought in the work directory, and a hostile program that misuses
// every call.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/syscall/system_call_files.h"
#include "core/syscall/system_call_service.h"
#include "tests/support/run_test_support.h"

namespace {

class SystemCalls : public runtest::RunCore {
 protected:
  void TearDown() override {
    CloseSystemCallFiles();
    runtest::RunCore::TearDown();
  }

  void LoadSyscallFixture(const std::string& name) {
    std::string error;
    ASSERT_TRUE(image.LoadFile(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/syscall/" + name, &error)) << error;
    for (const ElfSegment& segment : image.segments)
      if (!segment.bytes.empty())
        EmuWriteBlock(segment.bytes.data(), segment.addr, static_cast<u32>(segment.bytes.size()));
    ProgramCounter = image.entry;
  }

  // Runs the loaded program with the service on until it ends.
  void RunWithService() {
    char line[64];
    std::snprintf(line, sizeof line, "SYSC %X", Symbol("_kelvo_syscall"));
    EXPECT_EQ("", Command(line));
    Command("G");
    ASSERT_TRUE(WaitUntilStopped(20000));
  }

  i32 Result(const char* array, int index) { return static_cast<i32>(EmuReadWord(Symbol(array) + 4 * index)); }

  std::string FileText(const std::string& name) {
    std::ifstream in(directory_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(SystemCalls, TheCommandShowsSetsAndClearsTheEntry) {
  LoadSyscallFixture("sysc_files.elf");
  const u32 entry = Symbol("_kelvo_syscall");
  EXPECT_EQ("SYSTEM CALL = OFF", Command("SYSC"));
  char line[64];
  std::snprintf(line, sizeof line, "SYSC %X", entry);
  Command(line);
  EXPECT_EQ(entry, SystemCallEntry);
  char shown[64];
  std::snprintf(shown, sizeof shown, "SYSTEM CALL = ON Entry Point=%08X", entry);
  EXPECT_EQ(shown, Command("SYSC"));
  // The entry must hold the stub's nop; an address that does not is refused
  // and leaves the entry as it was.
  std::snprintf(line, sizeof line, "SYSC %X", Symbol("_sysc"));
  EXPECT_EQ(" アドレス指定が誤りです", Command(line));
  EXPECT_EQ(entry, SystemCallEntry);
  EXPECT_EQ(" アドレス指定が誤りです", Command("SYSC 100000"));
  EXPECT_EQ("", Command("SYSC OFF"));
  EXPECT_EQ(0u, SystemCallEntry);
  EXPECT_EQ("SYSTEM CALL = OFF", Command("SYSC"));
}

TEST_F(SystemCalls, ConsoleAndFileCallsOfAProgram) {
  LoadSyscallFixture("sysc_files.elf");
  RunWithService();
  std::vector<std::string> rows = driver.CommandAreaRows();
  bool printed = false;
  for (const std::string& row : rows)
    if (row.find("K> hello from the target") != std::string::npos) printed = true;
  EXPECT_TRUE(printed);
  const i32 handle = Result("_results", 0);
  EXPECT_GE(handle, 0);
  const i32 expected[] = {handle, 10, 1, Result("_results", 3), 4, 3, 10, 2, 9, 3, 1, 0};
  for (int i = 1; i < 12; ++i) EXPECT_EQ(expected[i], Result("_results", i)) << "result " << i;
  EXPECT_GE(Result("_results", 3), 0);
  EXPECT_EQ("0123456789AB", FileText("out.txt"));
  char readback[7] = {};
  EmuReadBlock(readback, Symbol("_readback"), 6);
  EXPECT_STREQ("4569AB", readback);
  EXPECT_EQ(0, SystemCallOpenFiles);
  // The program ran to its end: the service let every call go on.
  EXPECT_EQ(0xA7, LastStopCode) << std::hex << ProgramCounter;
}

// With the service on a go runs in the foreground; a break point elsewhere
// and one at the entry itself still stop the program there.
TEST_F(SystemCalls, BreakPointsStillStopTheProgram) {
  LoadSyscallFixture("sysc_files.elf");
  char line[64];
  std::snprintf(line, sizeof line, "BP %X", Symbol("_SyscBlock"));
  Command(line);
  RunWithService();
  EXPECT_EQ(Symbol("_SyscBlock"), ProgramCounter);
  Command("BC*");
  std::snprintf(line, sizeof line, "BP %X", Symbol("_kelvo_syscall"));
  Command(line);
  Command("G");
  ASSERT_TRUE(WaitUntilStopped(20000));
  EXPECT_EQ(Symbol("_kelvo_syscall"), ProgramCounter);  // the call was made, the stop stands
  Command("BC*");
  Command("G");
  ASSERT_TRUE(WaitUntilStopped(20000));
  EXPECT_EQ(0xA7, LastStopCode);
  EXPECT_EQ("0123456789AB", FileText("out.txt"));
}

TEST_F(SystemCalls, AHostileProgramGetsErrorsAndReachesNothingElse) {
  // A file of the debugger's own, open while the program runs.
  WriteFile("own.txt", "debugger data");
  const int own = open((directory_ + "/own.txt").c_str(), O_RDWR);
  ASSERT_GE(own, 0);
  LoadSyscallFixture("sysc_hostile.elf");
  RunWithService();
  for (int i = 0; i < 48; ++i) EXPECT_EQ(0, Result("_foreign", i)) << "handle " << i;
  const struct {
    int index;
    i32 result;
  } cases[] = {
      {0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {6, -1},
      {8, -1}, {9, -1}, {10, -1}, {11, 4}, {12, 0}, {13, -1}, {14, 1}, {15, -1},
      {16, -1}, {17, 4}, {18, -1}, {19, -1}, {20, 0}, {21, -1},
  };
  EXPECT_GE(Result("_results", 7), 0);
  for (const auto& c : cases) EXPECT_EQ(c.result, Result("_results", c.index)) << "result " << c.index;
  EXPECT_EQ(23u, RegisterFile.r[10]);  // main's count: every call came back
  char buffer[5] = {};
  EmuReadBlock(buffer, Symbol("_buffer"), 4);
  EXPECT_STREQ("data", buffer);
  EXPECT_EQ("data", FileText("victim.txt"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(directory_).parent_path() / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/kestram-escape.txt"));
  EXPECT_EQ(0, SystemCallOpenFiles);
  char text[32] = {};
  EXPECT_EQ(13, pread(own, text, sizeof text, 0));
  EXPECT_STREQ("debugger data", text);
  close(own);
}

TEST_F(SystemCalls, NamesStayInTheWorkDirectoryUnlessAllowed) {
  char out[256];
  const struct {
    const char* name;
    bool inside;
  } cases[] = {
      {"a.txt", true},       {"sub/a.txt", true},  {"sub\\a.txt", true}, {"./a.txt", true},
      {"..", false},         {"../a.txt", false},  {"sub/../../a", false}, {"sub\\..\\a", false},
      {"/etc/passwd", false}, {"\\a.txt", false}, {"C:a.txt", false},   {"", false},
  };
  unsetenv(SystemCallAnyPathVariable);
  for (const auto& c : cases) EXPECT_EQ(c.inside, ResolveSystemCallPath(c.name, out, sizeof out)) << c.name;
  setenv(SystemCallAnyPathVariable, "1", 1);
  EXPECT_TRUE(ResolveSystemCallPath("../a.txt", out, sizeof out));
  EXPECT_TRUE(ResolveSystemCallPath("/tmp/a.txt", out, sizeof out));
  EXPECT_FALSE(ResolveSystemCallPath("", out, sizeof out));
  unsetenv(SystemCallAnyPathVariable);
  EXPECT_FALSE(ResolveSystemCallPath("a.txt", out, 4));  // does not fit
}

}  // namespace
