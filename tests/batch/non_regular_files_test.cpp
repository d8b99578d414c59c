// Files that are no regular files: every file the debugger reads, named as
// a FIFO, is refused at once with that file's own "cannot open" message and
// the session goes on (an open of a FIFO would wait for a writer for good).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/key_test_support.h"

namespace {

const char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEFF0\r\n";

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the batch debugger in dir with the input; a program still running
// after 30 seconds is killed (status -1).
Result RunBounded(const TemporaryDirectory& dir, const std::string& input, const std::string& arguments) {
  WriteFileBytes(dir.File("input.txt"), input);
  const std::string command = "cd '" + dir.path() + "' && timeout -s KILL 30 '" KESTRAM_HEADLESS_BINARY "' " +
                              arguments + " < input.txt > out.txt 2> err.txt";
  Result r;
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) && WEXITSTATUS(raw) != 137 ? WEXITSTATUS(raw) : -1;
  r.out = ReadFileBytes(dir.File("out.txt"));
  r.err = ReadFileBytes(dir.File("err.txt"));
  return r;
}

bool IsFifo(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(NonRegularFiles, AFifoForAnyFileReadIsRefusedAtOnce) {
  const std::string demo = KESTRAM_SOURCE_DIR "/examples/demo/";
  struct Case {
    const char* what;
    const char* fifo;
    const char* input;
    const char* arguments;
    const char* said;  // in the output, or on standard error for a box
    int status;
  };
  const Case cases[] = {
      {"a source file", "demo.c", "L demo.elf\nV main\nPF 'went on'\n", "-XC", "", 0},
      {"kstdruvo.cfg", "kstdruvo.cfg", "PF 'went on'\n", "", "環境ファイル(KSTDRUVO.CFG)が見つかりません", 255},
      {"init.mcr", "init.mcr", "PF 'went on'\n", "", "指定ファイルがありません", 0},
      {"the state file", "KSTDRUVO.DAT", "PF 'went on'\n", "", "KSTDRUVO.DAT が読めないため読みませんでした", 0},
      {"a key playback file", "keys.txt", "PF 'went on'\n", "-KEY keys.txt", "", 0},
      {"the memo", "Memo.KS", "PF 'went on'\n", "", "", 0},
      {"a command file", "pipe.cmd", "<pipe.cmd\nPF 'went on'\n", "", "指定ファイルがありません", 0},
      {"an RD file", "pipe.s", "RD pipe.s\nPF 'went on'\n", "", "指定ファイルがありません", 0},
      {"an RD binary file", "pipe.bin", "RD pipe.bin,FF9000\nPF 'went on'\n", "", "指定ファイルがありません", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
    WriteFileBytes(dir.File("demo.elf"), ReadFileBytes(demo + "demo.elf"));
    WriteFileBytes(dir.File("demo.c"), ReadFileBytes(demo + "demo.c"));
    std::remove(dir.File(c.fifo).c_str());
    ASSERT_EQ(0, mkfifo(dir.File(c.fifo).c_str(), 0600));
    const Result r = RunBounded(dir, c.input, c.arguments);
    ASSERT_EQ(c.status, r.status) << r.out << r.err;
    EXPECT_NE(std::string::npos, (r.out + r.err).find(c.said)) << r.out << r.err;
    if (c.status == 0) {
      EXPECT_NE(std::string::npos, r.out.find("'went on'went on")) << r.out;
    }
  }
}

// The state file that is a FIFO is kept aside at exit, as a damaged one is,
// and the new state file takes its name.
TEST(NonRegularFiles, AFifoAsTheStateFileIsKeptAsideAtExit) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("kstdruvo.cfg"), kConfig);
  ASSERT_EQ(0, mkfifo(dir.File("KSTDRUVO.DAT").c_str(), 0600));
  const Result r = RunBounded(dir, "PF 'went on'\n", "");
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_TRUE(IsFifo(dir.File("KSTDRUVO.BAD")));
  struct stat st;
  ASSERT_EQ(0, stat(dir.File("KSTDRUVO.DAT").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
}
}  // namespace
