// The definition files at the preprocessor's and reader's limits: too many
// symbols, conditionals nested too deeply, an overlong line, a line that
// grows past the limit, and a symbolic link planted in the temporary
// directory. Each fails the load cleanly (or is not followed), and no
// temporary file is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/host/program_exit.h"
#include "iowindow/db/io_preprocessor.h"
#include "tests/iowindow/db/io_test_support.h"

namespace {

using iotest::IoDefinition;

const std::string kEntry = "R : \"r\" = {}, {};";

std::vector<std::string> Defines(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back("#define S" + std::to_string(i) + " " + std::to_string(i));
  lines.push_back(kEntry);
  return lines;
}

std::vector<std::string> NestedIfs(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back("#if 1");
  lines.push_back(kEntry);
  for (int i = 0; i < n; ++i) lines.push_back("#endif");
  return lines;
}

struct LimitCase {
  const char* what;
  std::vector<std::string> lines;
  u16 code;
  u32 line;
};

TEST_F(IoDefinition, LimitsFailTheLoadCleanly) {
  // four symbols are predefined (V851, V852, V853 and the chip's)
  const LimitCase cases[] = {
      {"96 defines beside the 4 predefined fit", Defines(96), 0, 0},
      {"101 symbols", Defines(97), IoErrSymbolsFull, 97},
      {"101 defines", Defines(101), IoErrSymbolsFull, 97},
      {"98 nested #if fit", NestedIfs(98), 0, 0},
      {"99 nested #if", NestedIfs(99), IoErrNestingTooDeep, 99},
      {"99 nested inside a skipped branch", [] {
         auto lines = NestedIfs(99);
         lines.front() = "#if 0";
         return lines;
       }(), IoErrNestingTooDeep, 99},
      {"names that fill the 8192-byte name pool", [] {
         std::vector<std::string> lines;
         for (char c = 'A'; c < 'K'; ++c) lines.push_back("#define " + std::string(1000, c) + " 1");
         lines.push_back(kEntry);
         return lines;
       }(), IoErrSymbolsFull, 9},
      {"a 1023-byte line fits", {"// " + std::string(1020, 'x'), kEntry}, 0, 0},
      {"a 2000-byte line", {kEntry, "// " + std::string(1997, 'x'), kEntry}, IoErrLineTooLong, 2},
      {"an undecided #if that grows past the line limit",
       {"#define BIG -1000000000", "#if " + [] {
          std::string text;
          for (int i = 0; i < 150; ++i) text += "BIG:";
          return text;
        }(), kEntry, "#endif"}, IoErrLineTooLong, 2},
  };
  static int exits = 0;
  ProgramExitHook = [](int) { ++exits; };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const u32 lines = Load(c.lines);
    EXPECT_EQ(IoErrorState().code, c.code);
    EXPECT_EQ(IoErrorState().line, c.line);
    EXPECT_EQ(lines, c.code ? 0u : 1u);
    EXPECT_EQ(IoDatabaseReady(), c.code == 0);
    if (c.code) {
      EXPECT_EQ(IfdefOutputHandle(), -1) << "the temporary file is closed";
    }
    IoCloseDefinition();
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{"TEST.IO"}) << "no temporary file is left";
  }
  ProgramExitHook = nullptr;
  EXPECT_EQ(exits, 0) << "a full symbol table fails the load, never the debugger";
}

TEST_F(IoDefinition, TheTemporaryFileIsPrivateAndFollowsNoLink) {
  // a link planted under the fixed name, and one under the name a
  // predictable generator would take, both aimed at a file of the user's
  const std::string victim = Write("victim.txt", "keep me");
  for (const char* name : {"ifdef$.$$$", "ifdef$.$$$.000000"})
    ASSERT_EQ(symlink(victim.c_str(), (directory_ + "/" + name).c_str()), 0);
  ASSERT_EQ(Load({kEntry}), 1u);
  const i32 handle = IfdefOutputHandle();
  ASSERT_GE(handle, 0);
  struct stat st;
  ASSERT_EQ(fstat(handle, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_nlink, 0u) << "it has no name left in the directory";
  std::ifstream in(victim);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "keep me");
  for (const char* name : {"ifdef$.$$$", "ifdef$.$$$.000000"})
    EXPECT_TRUE(std::filesystem::is_symlink(directory_ + "/" + name));
  EXPECT_EQ(FilesLeft().size(), 4u) << "TEST.IO, the victim and the two links only";
  // the reader still works on it, and closing it leaves nothing
  EXPECT_EQ(IoParseEntryDetails(1), 0);
  IoCloseDefinition();
  EXPECT_EQ(IfdefOutputHandle(), -1);
  // a temporary directory that cannot be written fails the load
  setenv("TMP", (directory_ + "/no/such/directory").c_str(), 1);
  EXPECT_EQ(Load({kEntry}), 0u);
  EXPECT_EQ(IoErrorState().code, IoErrNoFile);
}

}  // namespace
