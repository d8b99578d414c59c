// kestram-headless as a batch tool: the demo runs without an error, init.mcr
// runs before the first line, the whole session is printed, boxes and status
// texts reach standard error (or the output with --inline), time limits send
// Esc and end the session, and the exit status tells how it ended.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/key_test_support.h"

namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the binary in dir with the input on standard input.
Result RunHeadless(const TemporaryDirectory& dir, const std::string& input, const std::string& arguments = "",
                   const std::string& environment = "") {
  WriteFileBytes(dir.File("input.txt"), input);
  std::string command = "cd '" + dir.path() + "' && " + environment + " '" KESTRAM_HEADLESS_BINARY "' " + arguments +
                        " < input.txt > out.txt 2> err.txt";
  Result r;
  int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFileBytes(dir.File("out.txt"));
  r.err = ReadFileBytes(dir.File("err.txt"));
  return r;
}

const char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEFF0\r\n";
// A branch to itself in RAM, the PC on it.
const char kEndlessLoop[] = "A FF8000\nbr ff8000\n.\nR PC\nFF8000\n";

TEST(HeadlessBatch, TheDemoRunsWithoutAnError) {
  // The demo's files in a fresh directory (no state file of earlier runs).
  TemporaryDirectory dir;
  const std::string demo = KESTRAM_SOURCE_DIR "/examples/demo";
  for (const auto& entry : std::filesystem::directory_iterator(demo)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "KSTDRUVO.DAT" && name != "Memo.KS")
      WriteFileBytes(dir.File(name), ReadFileBytes(entry.path().string()));
  }
  const std::string commands = ReadFileBytes(demo + "/demo.cmd");
  // As the start script runs it.
  Result r = RunHeadless(dir, commands, "-XC");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(std::string::npos, r.out.find("エラー")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("Error")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("指定ファイルがありません")) << r.out;
  EXPECT_EQ(std::string::npos, r.err.find("[box]")) << r.err;
  // The demo's init.mcr loaded the program and ran to main.
  EXPECT_NE(std::string::npos, r.out.find("><init.mcr\n>L demo.elf\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\nmain()\n")) << r.out;
  // The whole session is printed: the first line typed is there too.
  const std::string first = commands.substr(0, commands.find_first_of("\r\n"));
  EXPECT_NE(std::string::npos, r.out.find(">" + first)) << r.out;
}

TEST(HeadlessBatch, InitMcrRunsBeforeTheFirstLine) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
  WriteFileBytes(dir.File("init.mcr"), "PF 'from init'\r\n");
  Result r = RunHeadless(dir, "PF 'typed first'\n");
  EXPECT_EQ(0, r.status);
  size_t init = r.out.find("from init'from init"), typed = r.out.find(">PF 'typed first'typed first\n");
  ASSERT_NE(std::string::npos, init) << r.out;
  ASSERT_NE(std::string::npos, typed) << r.out;
  EXPECT_LT(init, typed);
  EXPECT_EQ(std::string::npos, r.out.find("エラー")) << r.out;
}

TEST(HeadlessBatch, TheWholeSessionIsPrintedAndTheStatusSaysHowItEnded) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
  std::string input;
  for (int i = 0; i < 60; ++i) input += "PF 'line " + std::to_string(i) + "'\n";
  Result r = RunHeadless(dir, input);
  EXPECT_EQ(0, r.status);  // end of input
  for (int i = 0; i < 60; ++i) EXPECT_NE(std::string::npos, r.out.find(">PF 'line " + std::to_string(i) + "'line " + std::to_string(i) + "\n")) << i;
  r = RunHeadless(dir, "PF 'before'\nEXIT\nPF 'never'\n");
  EXPECT_EQ(2, r.status);  // EXIT
  EXPECT_NE(std::string::npos, r.out.find("before")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("'never'never")) << r.out;
}

TEST(HeadlessBatch, BoxesShownBeforeTheCoreStartsReachStandardError) {
  struct Case {
    const char* name;
    bool config;
    const char* environment;
    const char* box;
    int status;
  };
  const Case cases[] = {
      {"emulator open fails", true, "ZYN4W32_FAULT=101", "Exit KESTRAM", 1},
      {"no configuration file", false, "", "[box] KESTRAM ERROR", 255},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    if (c.config) WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
    Result r = RunHeadless(dir, "PF 'x'\n", "", c.environment);
    EXPECT_EQ(c.status, r.status) << c.name;
    EXPECT_NE(std::string::npos, r.err.find(c.box)) << c.name << ": " << r.err;
  }
}

TEST(HeadlessBatch, TimeLimitsSendEscAndEndTheSession) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
  auto start = std::chrono::steady_clock::now();
  // Esc stops the run that never ends; the session goes on.
  Result r = RunHeadless(dir, std::string(kEndlessLoop) + "G ,/W\nPF 'after the run'\n", "--time-limit=0.3,120");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("[limit]")) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("'after the run'after the run\n")) << r.out;
  // With the notices inline they appear in the output, behind their line.
  r = RunHeadless(dir, std::string(kEndlessLoop) + "G ,/W\nPF 'after the run'\n", "--time-limit=0.3 --inline");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string::npos, r.err.find("[limit]")) << r.err;  // not on standard error
  size_t limit = r.out.find("\n[limit] "), after = r.out.find("'after the run'after the run\n");
  ASSERT_NE(std::string::npos, limit) << r.out;
  EXPECT_LT(limit, after) << r.out;
  // The second limit ends the session with its own status.
  r = RunHeadless(dir, std::string(kEndlessLoop) + "G ,/W\nPF 'never'\n", "--time-limit=30,0.5");
  EXPECT_EQ(3, r.status) << r.err;
  EXPECT_EQ(std::string::npos, r.out.find("'never'never"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  r = RunHeadless(dir, "", "--time-limit=x");
  EXPECT_EQ(64, r.status);
}

}  // namespace
