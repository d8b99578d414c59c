// Output logs ">" and ">>": what reaches the command area goes to the file
// as it comes, which ends with one Ctrl+Z when the log is closed (also by
// the end of the session); appending overwrites an earlier Ctrl+Z.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "core/console/console_output.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/macro_test_support.h"

namespace {

using OutputLog = MacroTest;

int CountCtrlZ(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\x1a')); }

TEST_F(OutputLog, CreateAppendAndClose) {
  Run(">log.txt");
  EXPECT_NE(0, OutputLogHandle);
  Run("PF 'first\\n'");
  Run(">");
  EXPECT_EQ(0, OutputLogHandle);
  std::string log = ReadFileBytes(dir.File("log.txt"));
  EXPECT_NE(std::string::npos, log.find("first\r\n")) << log;
  ASSERT_FALSE(log.empty());
  EXPECT_EQ('\x1a', log.back());
  EXPECT_EQ(1, CountCtrlZ(log));

  // ">>" goes on behind the text, over the Ctrl+Z.
  Run(">>LOG.TXT");
  Run("PF 'second\\n'");
  Run(">>");  // without a name: only closes
  std::string appended = ReadFileBytes(dir.File("log.txt"));
  EXPECT_EQ(log.substr(0, log.size() - 1), appended.substr(0, log.size() - 1));
  EXPECT_NE(std::string::npos, appended.find("second\r\n"));
  EXPECT_EQ(1, CountCtrlZ(appended));
  EXPECT_EQ('\x1a', appended.back());

  // ">" creates afresh; ">>" creates a missing file.
  Run(">log.txt");
  Run(">");
  EXPECT_EQ(std::string::npos, ReadFileBytes(dir.File("log.txt")).find("first"));
  Run(">>new.txt");
  Run("PF 'n'");
  Run(">new2.txt");  // opening another log closes the first
  Run(">");
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("new.txt")).find("n"));
  EXPECT_EQ('\x1a', ReadFileBytes(dir.File("new.txt")).back());
}

TEST_F(OutputLog, AppendKeepsAFileWithoutCtrlZWhole) {
  WriteFileBytes(dir.File("plain.txt"), "kept");
  Run(">>plain.txt");
  Run(">");
  std::string log = ReadFileBytes(dir.File("plain.txt"));
  EXPECT_EQ("kept", log.substr(0, 4));
}

TEST_F(OutputLog, BackspaceTakesTheLastByteBack) {
  Run(">bs.txt");
  Run("SALL");
  Run("PF 'ab\\bc|'");
  Run(">");
  std::string log = ReadFileBytes(dir.File("bs.txt"));
  EXPECT_NE(std::string::npos, log.find("|'ac|")) << log;  // behind the typed line
}

TEST_F(OutputLog, FailuresCloseTheLog) {
  EXPECT_EQ("\n ファイルがクリエートできません", Run(">" + dir.path() + "/no/such/dir/log"));
  EXPECT_EQ(0, OutputLogHandle);
  // An aborted command closes the log, ending it with Ctrl+Z.
  Run(">err.txt");
  Run("D 1,");
  EXPECT_EQ(0, OutputLogHandle);
  std::string log = ReadFileBytes(dir.File("err.txt"));
  EXPECT_NE(std::string::npos, log.find(Utf8ToCp932("コマンドのフォーマットが不正です"))) << log;
  EXPECT_EQ('\x1a', log.back());
}

TEST_F(OutputLog, AFullDiskClosesTheLog) {
  // The file size limit stands for a full disk: writes beyond it fail.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  Run(">full.txt");
  rlimit small = saved;
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  std::string out = Run("PF '" + std::string(100, 'x') + "'");
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_NE(std::string::npos, out.find("ディスクがいっぱいです")) << out;
  EXPECT_EQ(0, OutputLogHandle);
  EXPECT_LE(ReadFileBytes(dir.File("full.txt")).size(), 64u);
}

// A log is written as it goes: what reaches the command area is in the file
// at once, under the file's own name and nothing beside it; ">>" writes
// into the old file itself.
TEST_F(OutputLog, WrittenAsItGoes) {
  WriteFileBytes(dir.File("old.log"), "old log\x1a");
  const struct {
    const char* open;
    const char* file;
    const char* kept;
  } cases[] = {{">new.log", "new.log", ""}, {">>old.log", "old.log", "old log"}};
  for (const auto& c : cases) {
    Run(c.open);
    Run("PF 'first\\n'");
    const std::string now = ReadFileBytes(dir.File(c.file));
    EXPECT_EQ(c.kept, now.substr(0, std::string(c.kept).size())) << c.open;
    EXPECT_NE(std::string::npos, now.find("first\r\n")) << c.open << now;
    EXPECT_EQ(0, CountCtrlZ(now)) << c.open;  // still open: no end yet
    EXPECT_EQ(std::string::npos, DirectoryNames(dir.path()).find("kestram-tmp")) << DirectoryNames(dir.path());
    Run("PF 'second'");
    EXPECT_NE(std::string::npos, ReadFileBytes(dir.File(c.file)).find("second")) << c.open;
    Run(">");
    const std::string closed = ReadFileBytes(dir.File(c.file));
    EXPECT_EQ(1, CountCtrlZ(closed)) << c.open;
    EXPECT_EQ('\x1a', closed.back()) << c.open;
  }
}

// A write that fails (a full disk) closes the log with the full disk's
// message; what was written stays in the file, ">>" behind the old text.
TEST_F(OutputLog, AFailingWriteKeepsWhatWasWritten) {
  WriteFileBytes(dir.File("old.log"), "old log\x1a");
  const struct {
    const char* open;
    const char* file;
    const char* kept;
  } cases[] = {{">full.log", "full.log", ""}, {">>old.log", "old.log", "old log"}};
  for (const auto& c : cases) {
    Run(c.open);
    std::string out;
    {
      FileSizeLimit full(64);
      out = Run("PF '" + std::string(100, 'x') + "'");
    }
    EXPECT_NE(std::string::npos, out.find("ディスクがいっぱいです")) << c.open << out;
    EXPECT_EQ(0, OutputLogHandle) << c.open;
    const std::string log = ReadFileBytes(dir.File(c.file));
    EXPECT_EQ(64u, log.size()) << c.open << log;  // every byte that fitted
    EXPECT_EQ(c.kept + std::string("\r\n>PF '") + std::string(20, 'x'),
              log.substr(0, std::string(c.kept).size() + 27))
        << c.open << log;
  }
}

// A file that cannot be created is said at once and leaves what stands
// under its name; the log open before it is ended first.
TEST_F(OutputLog, AFileThatCannotBeCreatedLeavesTheOldOne) {
  ASSERT_EQ(0, mkdir(dir.File("folder").c_str(), 0755));
  ASSERT_EQ(0, mkfifo(dir.File("fifo").c_str(), 0644));
  Run(">first.log");
  Run("PF 'kept'");
  for (const char* name : {"folder", "fifo"}) {
    EXPECT_EQ("\n ファイルがクリエートできません", Run(std::string(">") + name)) << name;
    EXPECT_EQ(0, OutputLogHandle) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo")));
  const std::string first = ReadFileBytes(dir.File("first.log"));
  EXPECT_NE(std::string::npos, first.find("kept")) << first;
  EXPECT_EQ(1, CountCtrlZ(first));
  std::remove(dir.File("fifo").c_str());
  rmdir(dir.File("folder").c_str());
}

// Every way a session ends leaves the open log with its text, ended with
// Ctrl+Z: the exit command of a frame that closes, EXIT (and Q) before it.
TEST(OutputLogAtTheEnd, EveryEndOfTheSessionClosesTheLog) {
  const struct {
    const char* name;
    const char* last;  // a line typed before the end
  } cases[] = {{"the frame closes", ""}, {"EXIT", "EXIT"}, {"Q", "Q"}};
  for (const auto& c : cases) {
    for (const char* open : {">x.log", ">>old.log"}) {
      TemporaryDirectory dir;
      WriteFileBytes(dir.File("old.log"), "old log\x1a");
      {
        HeadlessDriver driver;
        ASSERT_TRUE(driver.Start("", dir.path()));
        driver.TypeLine(open);
        driver.TypeLine("PF 'logged'");
        if (*c.last) driver.TypeLine(c.last);
        driver.Shutdown();
        EXPECT_TRUE(driver.Exited()) << c.name;
      }
      const std::string log = ReadFileBytes(dir.File(open[1] == '>' ? "old.log" : "x.log"));
      EXPECT_NE(std::string::npos, log.find("'logged'logged")) << c.name << open << log;
      if (open[1] == '>') {
        EXPECT_EQ("old log", log.substr(0, 7)) << c.name;
      }
      EXPECT_EQ(1, CountCtrlZ(log)) << c.name << open;
      ASSERT_FALSE(log.empty());
      EXPECT_EQ('\x1a', log.back()) << c.name << open;
      EXPECT_EQ(std::string::npos, DirectoryNames(dir.path()).find("kestram-tmp")) << c.name << open;
    }
  }
}

}  // namespace
