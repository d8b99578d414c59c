// Output logs ">" and ">>": what reaches the command area goes to the file,
// which ends with one Ctrl+Z; appending overwrites an earlier Ctrl+Z.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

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

// A log that fails (a full disk, a name that cannot be created) leaves the
// file it was to replace as it was, ">>" included, and no file beside it.
TEST_F(OutputLog, AFailedLogLeavesTheOldFileWhole) {
  WriteFileBytes(dir.File("log.txt"), "old log\x1a");
  ASSERT_EQ(0, mkdir(dir.File("folder").c_str(), 0755));
  const std::string before = DirectoryNames(dir.path());
  for (const char* command : {">log.txt", ">>log.txt"}) {
    Run(command);
    std::string out;
    {
      FileSizeLimit full(64);
      out = Run("PF '" + std::string(100, 'x') + "'");
    }
    EXPECT_NE(std::string::npos, out.find("ディスクがいっぱいです")) << command << out;
    EXPECT_EQ(0, OutputLogHandle) << command;
    EXPECT_EQ("old log\x1a", ReadFileBytes(dir.File("log.txt"))) << command;
    EXPECT_EQ(before, DirectoryNames(dir.path())) << command;
  }
  EXPECT_EQ("\n ファイルがクリエートできません", Run(">folder"));
  EXPECT_EQ(before, DirectoryNames(dir.path()));
  // the old file stands while the log is written, and is replaced whole
  Run(">>log.txt");
  Run("PF 'more'");
  EXPECT_EQ("old log\x1a", ReadFileBytes(dir.File("log.txt")));
  Run(">");
  const std::string log = ReadFileBytes(dir.File("log.txt"));
  EXPECT_EQ("old log", log.substr(0, 7));
  EXPECT_NE(std::string::npos, log.find("more"));
  EXPECT_EQ(1, CountCtrlZ(log));
  rmdir(dir.File("folder").c_str());
}

}  // namespace
