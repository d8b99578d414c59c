// kestram-headless as a batch tool: the demo runs without an error, init.mcr
// runs before the first line, the whole session is printed (what is printed
// shows while a later line still runs), boxes and status
// texts reach standard error (or the output with --inline), time limits send
// Esc and end the session, and the exit status tells how it ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/key_test_support.h"

namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the binary in dir with the input on standard input.
Result RunHeadless(const TemporaryDirectory& dir, const std::string& input, const std::string& arguments = "",
                   const std::string& environment = "", const std::string& output = "out.txt") {
  WriteFileBytes(dir.File("input.txt"), input);
  std::string command = "cd '" + dir.path() + "' && " + environment + " '" KESTRAM_HEADLESS_BINARY "' " + arguments +
                        " < input.txt > " + output + " 2> err.txt";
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

// A write that fails is never silent: output that cannot be written ends
// the session, a state file that cannot be written is told as a box; both
// end with status 4 and a message on standard error.
TEST(HeadlessBatch, WritesThatFailEndWithStatusFour) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
  std::string lines;
  for (int i = 0; i < 400; ++i) lines += "PF '" + std::string(60, 'x') + "'\n";
  Result r = RunHeadless(dir, lines + "zlast\n", "", "", "/dev/full");
  EXPECT_EQ(4, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("kestram-headless: the output could not be written")) << r.err;
  // it ended there: the last line was never typed
  EXPECT_EQ(std::string::npos, ReadFileBytes(dir.File("KSTDRUVO.DAT")).find("zlast"));

  // "KSTDRUVO.DAT" is a directory: no state file can be written
  std::remove(dir.File("KSTDRUVO.DAT").c_str());
  ASSERT_EQ(0, mkdir(dir.File("KSTDRUVO.DAT").c_str(), 0755));
  for (const char* input : {"PF 'a'\n", "PF 'a'\nEXIT\n"}) {
    r = RunHeadless(dir, input);
    EXPECT_EQ(4, r.status) << input << r.err;
    EXPECT_NE(std::string::npos, r.err.find("[box] KESTRAM ERROR: KSTDRUVO.DAT: ファイルがクリエートできません")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("kestram-headless: the state file KSTDRUVO.DAT could not be written"))
        << r.err;
  }
  // with --inline the box is printed in the output, as every other box
  for (const char* input : {"PF 'a'\n", "PF 'a'\nEXIT\n"}) {
    r = RunHeadless(dir, input, "--inline");
    EXPECT_EQ(4, r.status) << input << r.err;
    EXPECT_NE(std::string::npos, r.out.find("\n[box] KESTRAM ERROR: KSTDRUVO.DAT: ファイルがクリエートできません\n"))
        << input << r.out;
    EXPECT_EQ(std::string::npos, r.err.find("[box]")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("kestram-headless: the state file KSTDRUVO.DAT could not be written"))
        << r.err;
  }
  rmdir(dir.File("KSTDRUVO.DAT").c_str());
}

// A program linked with the toolchain's own libgcc (tests/fixtures/printf:
// soft-float and 64-bit division, whose units are DWARF 5), loaded as a user
// loads it: the load is complete, says once what it skipped, and the
// program's own source is there (UX lists main's source lines).
TEST(HeadlessBatch, AProgramLinkedWithTheStockLibgccLoadsWithItsSource) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
  const std::string fixtures = KESTRAM_SOURCE_DIR "/tests/fixtures/printf/";
  for (const char* name : {"printf.c", "printf.h", "printf_main.c", "printf_v850e_O0.elf"})
    WriteFileBytes(dir.File(name), ReadFileBytes(fixtures + name));
  Result r = RunHeadless(dir, "L printf_v850e_O0.elf\nUX main\n", "-XC --time-limit=20");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("Load printf_v850e_O0.elf\nComplete\n")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("Error")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("フォーマットが不正")) << r.out;
  const size_t told = r.out.find("読めない版のDWARFユニットを");
  EXPECT_NE(std::string::npos, told) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("読めない版のDWARFユニットを", told + 1)) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("double ratio = 22.0 / 7.0;")) << r.out;
}

// The program named behind the options is loaded as the windowed debugger
// loads it: before "init.mcr" runs, so that the start-up file sees its
// symbols; a name that cannot be loaded is told, not passed over.
TEST(HeadlessBatch, TheProgramNamedOnTheCommandLineIsLoadedBeforeInitMcr) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
  const std::string demo = KESTRAM_SOURCE_DIR "/examples/demo/";
  for (const char* name : {"demo.elf", "demo.c"}) WriteFileBytes(dir.File(name), ReadFileBytes(demo + name));
  WriteFileBytes(dir.File("init.mcr"), "? stats\r\n");
  Result r = RunHeadless(dir, "X Sq*\n", "-XC demo.elf");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.out.find(">? stats\n(struct Stats ) @")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find(">X Sq*\n000000fc Square\n")) << r.out;  // and stays loaded
  EXPECT_EQ("", r.err);

  r = RunHeadless(dir, "? 1\n", "-XC nosuch.elf");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("[status] 指定ファイルがありません")) << r.err;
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

TEST(HeadlessBatch, WhatEarlierLinesPrintedShowsWhileALineRuns) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
  WriteFileBytes(dir.File("input.txt"), std::string("PF 'before the run'\n") + kEndlessLoop + "G ,/W\n");
  int pipeEnds[2];
  ASSERT_EQ(0, pipe(pipeEnds));
  const std::string directory = dir.path();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    const int input = open("input.txt", O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    if (input < 0 || null < 0) _exit(127);
    dup2(input, 0);
    dup2(pipeEnds[1], 1);
    dup2(null, 2);
    close(pipeEnds[0]);
    execl(KESTRAM_HEADLESS_BINARY, KESTRAM_HEADLESS_BINARY, "--time-limit=30,40", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  close(pipeEnds[1]);
  // The run goes on for half a minute; the first line's output is read
  // long before.
  std::string out;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (out.find("'before the run'before the run\n") == std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    pollfd ready{pipeEnds[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    out.append(buffer, static_cast<size_t>(got));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(pipeEnds[0]);
  EXPECT_NE(std::string::npos, out.find("'before the run'before the run\n")) << out;
}

// An output log holds its text however the session ends: Q or the end of
// the input close it with its Ctrl+Z; a kill after a line was logged
// leaves the line in the file, which the next start leaves alone.
TEST(HeadlessBatch, AnOutputLogKeepsItsTextHoweverTheSessionEnds) {
  for (const char* end : {"Q\n", ""}) {
    TemporaryDirectory dir;
    WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
    WriteFileBytes(dir.File("old.log"), "old log\x1a");
    Result r = RunHeadless(dir, std::string(">x.log\nVER\n>>old.log\nPF 'appended'\n") + end);
    EXPECT_EQ(*end ? 2 : 0, r.status) << r.err;
    const std::string log = ReadFileBytes(dir.File("x.log"));
    EXPECT_NE(std::string::npos, log.find(">VER\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("KESTRAM ")) << log;
    EXPECT_EQ('\x1a', log.empty() ? 0 : log.back()) << log;
    const std::string old = ReadFileBytes(dir.File("old.log"));
    EXPECT_EQ("old log", old.substr(0, 7)) << old;
    EXPECT_NE(std::string::npos, old.find("'appended'appended")) << old;
    EXPECT_EQ('\x1a', old.back()) << old;
    EXPECT_EQ(std::string::npos, r.out.find("エラー")) << r.out;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(std::string::npos, entry.path().filename().string().find("kestram-tmp")) << entry.path();
  }

  // Killed while its input is still open, after a line was logged.
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
  int input[2];
  ASSERT_EQ(0, pipe(input));
  const std::string directory = dir.path();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0) _exit(127);
    dup2(input[0], 0);
    dup2(null, 1);
    dup2(null, 2);
    close(input[1]);
    execl(KESTRAM_HEADLESS_BINARY, KESTRAM_HEADLESS_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  close(input[0]);
  const std::string lines = ">x.log\nPF 'logged line'\n";
  ASSERT_EQ(static_cast<ssize_t>(lines.size()), write(input[1], lines.data(), lines.size()));
  // the line is in the file while the session runs
  std::string log;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((log = ReadFileBytes(dir.File("x.log"))).find("'logged line'logged line") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(input[1]);
  EXPECT_NE(std::string::npos, log.find("'logged line'logged line")) << log;
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("x.log")).find("'logged line'logged line"));
  // the next start in the folder finds nothing of it to remove
  Result r = RunHeadless(dir, "PF 'next'\n");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("x.log")).find("'logged line'logged line"));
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
