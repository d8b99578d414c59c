// The source-file reader: lines by number in any order through the
// line-offset index, tabs, long lines, line ends, Ctrl-Z, Shift-JIS text,
// UTF-8 files shown in Shift-JIS, files past 32768 lines, missing files and
// the search path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/source/search_path.h"
#include "debuginfo/source/source_file_search.h"
#include "debuginfo/source/source_line_cache.h"
#include "debuginfo/source/source_path.h"
#include "debuginfo/source/source_reader.h"
#include "resources/cp932.h"
#include "tests/support/elf_sections.h"

namespace fs = std::filesystem;

namespace {
class SourceReader : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::current_path() / ("src-" + std::to_string(counter_++));
    fs::create_directories(dir_);
    ResetSourceReader();
    SourceEchoMode = SourceEchoCopy;
    TabWidth = 8;
    SourceDirList = nullptr;
  }
  void TearDown() override {
    ResetSourceReader();
    SourceDirList = nullptr;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // The copied text of a line, or "<none>" when the reader gives none.
  std::string Line(const std::string& file, u32 line) {
    if (!ShowSourceLine(file.c_str(), line)) return "<none>";
    return std::string(SourceLineText, SourceLineTextLength);
  }
  fs::path dir_;
  static int counter_;
};
int SourceReader::counter_ = 0;

TEST_F(SourceReader, LinesInAnyOrderMatchTheFile) {
  std::string text;
  std::vector<std::string> lines;
  for (int i = 1; i <= 250; ++i) {
    lines.push_back("line " + std::to_string(i) + std::string(static_cast<size_t>(i * 7 % 50), 'x'));
    text += lines.back() + "\n";
  }
  const std::string file = Write("order.c", text);
  // Forward, backward, around the index steps of 20 lines, and at random.
  std::vector<u32> order = {45, 43, 40, 41, 20, 19, 21, 1, 250, 200, 199, 60, 61};
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) order.push_back(1 + random() % 250);
  for (u32 n : order) EXPECT_EQ(Line(file, n), lines[n - 1]) << n;
  EXPECT_EQ(Line(file, 251), "<none>");
  EXPECT_EQ(SourceLastLine, 250u);
  EXPECT_EQ(Line(file, 250), lines[249]);  // the last line stays readable
  EXPECT_EQ(Line(file, 999), "<none>");
}

TEST_F(SourceReader, TextOfALine) {
  struct Case {
    const char* what;
    std::string bytes;
    int tab;
    std::string expected;
  } cases[] = {
      {"tab to the next stop", "a\tb\n", 8, "a       b"},
      {"tab width 4", "ab\tc\td\n", 4, "ab  c   d"},
      {"CR LF line end", "text\r\nnext\n", 8, "text"},
      {"lone CR cuts the rest", "keep\rdrop\n", 8, "keep"},
      {"no newline at the end", "last", 8, "last"},
      {"Ctrl-Z ends the text", std::string("ab\x1A" "cd\n"), 8, "ab"},
      {"Shift-JIS bytes pass unchanged", "/* \x93\xFA\x96\x7B\x8C\xEA */\n", 8, "/* \x93\xFA\x96\x7B\x8C\xEA */"},
      {"a lead byte before a tab is no character", "\x93\tb\n", 8, "\x93       b"},
  };
  int n = 0;
  for (const Case& k : cases) {
    TabWidth = static_cast<i16>(k.tab);
    const std::string file = Write("text" + std::to_string(n++) + ".c", k.bytes);
    EXPECT_EQ(Line(file, 1), k.expected) << k.what;
  }
  const std::string file = Write("ctrlz.c", std::string("one\n\x1Atwo\n"));
  EXPECT_EQ(Line(file, 2), "<none>");  // nothing after Ctrl-Z
}

// Shift-JIS of a UTF-8 text that has a Shift-JIS form.
std::string Sjis(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToCp932(utf8, out)) << utf8;
  return out;
}

TEST_F(SourceReader, Utf8FilesAreShownInShiftJis) {
  const std::string geta = "\x81\xAC";  // the stand-in for a character without a Shift-JIS form
  struct Case {
    const char* what;
    std::string bytes;
    u32 line;
    std::string expected;
  } cases[] = {
      {"a UTF-8 comment", "int a; /* 日本語のコメント */\n", 1, Sjis("int a; /* 日本語のコメント */")},
      {"the line asked for, after ASCII lines", "one\ntwo\n/* 表示 */\n", 3, Sjis("/* 表示 */")},
      {"ASCII lines of a UTF-8 file", "one\n/* 表示 */\n", 1, "one"},
      {"half-width kana take one byte", "\"ｶﾅ\"\n", 1, "\"\xB6\xC5\""},
      {"no Shift-JIS form: the stand-in", "/* caf\u00e9 \U00020BB7 */\n", 1, "/* caf" + geta + " " + geta + " */"},
      {"a byte-order mark is dropped", "\xEF\xBB\xBFint b; // 値\n", 1, Sjis("int b; // 値")},
      {"tabs count the shown columns", "日本\tx\n", 1, Sjis("日本") + "    x"},
      {"bytes behind Ctrl-Z do not count", "// 日本\n\x1A\x93\xFA\n", 1, Sjis("// 日本")},
      {"Shift-JIS stays as it is", "/* \x93\xFA\x96\x7B */\n", 1, "/* \x93\xFA\x96\x7B */"},
      {"so does a file that is UTF-8 only at first", "// 日本\n// \x93\xFA\x96\x7B\n", 1, "// 日本"},
      {"a file cut inside a character is no UTF-8", "// 日本\n\xE6\x97", 1, "// 日本"},
  };
  int n = 0;
  for (const Case& k : cases) {
    const std::string file = Write("utf8-" + std::to_string(n++) + ".c", k.bytes);
    EXPECT_EQ(Line(file, k.line), k.expected) << k.what;
  }
  // The code view gets the converted text too, and a long line is never
  // cut inside a character.
  std::string wide;
  for (int i = 0; i < 700; ++i) wide += "あ";
  const std::string file = Write("wide.c", wide + "\nnext\n");
  SourceEchoMode = SourceEchoCopyAny;
  const std::string shown = Line(file, 1);
  EXPECT_EQ(shown.size(), 1022u);
  EXPECT_TRUE(shown == Sjis(wide).substr(0, 1022));
  EXPECT_EQ(Line(file, 2), "next");
}

TEST_F(SourceReader, OverlongLinesKeepTheirFirst1023Characters) {
  const std::string file = Write("long.c", std::string(3000, 'q') + "\nnext\n");
  EXPECT_EQ(Line(file, 1), std::string(1023, 'q'));
  EXPECT_EQ(Line(file, 2), "next");
}

TEST_F(SourceReader, FilesBeyond32768Lines) {
  const std::string path = FixturePath("dwarf/long.c");
  EXPECT_EQ(Line(path, 33003), "int FarAway(int v) {");
  EXPECT_EQ(Line(path, 1), "/* A long source file: its code starts beyond line 32768. */");
  EXPECT_EQ(Line(path, 33004), "  long_value = v + 1;");
}

TEST_F(SourceReader, MissingFilesReadAsEmptyLinesOnlyWhenAsked) {
  const std::string missing = (dir_ / "gone.c").string();
  EXPECT_EQ(Line(missing, 1), "<none>");  // copy mode: nothing for a missing file
  SourceEchoMode = SourceEchoCopyAny;
  EXPECT_EQ(Line(missing, 1), "");
  EXPECT_EQ(Line(missing, 9), "");
  EXPECT_EQ(Line(missing, 10), "<none>");  // no module: nine empty lines
}

TEST_F(SourceReader, SearchPathFindsUpperCasedModuleNames) {
  fs::create_directories(dir_ / "first");
  fs::create_directories(dir_ / "second");
  std::ofstream(dir_ / "second" / "hello.c") << "int hello;\n";
  const std::string list = (dir_ / "first").string() + "; ;" + (dir_ / "second").string() + "/";
  SourceDirList = list.c_str();
  ForgetSourceFileCache();
  EXPECT_EQ(Line("HELLO.C", 1), "int hello;");
  // The path is remembered; a name searched in vain stays not found.
  EXPECT_EQ(Line("NOWHERE.C", 1), "<none>");
  std::ofstream(dir_ / "first" / "nowhere.c") << "late\n";
  EXPECT_EQ(Line("HELLO.C", 1), "int hello;");
  EXPECT_EQ(Line("NOWHERE.C", 1), "<none>");  // the cache answers without a search
  ResetSourceReader();  // forgets the open file, and the cache with it
  SourceDirList = list.c_str();
  EXPECT_EQ(Line("NOWHERE.C", 1), "late");
}

TEST(SourceLineCache, RingKeeps155LinesAndRestartsOnAJump) {
  ClearSourceLineCache();
  for (u32 line = 10; line <= 164; ++line) AddCachedSourceLine(line, "x", 1);
  EXPECT_EQ(FirstCachedSourceLine(), 10u);
  AddCachedSourceLine(165, "new", 3);
  EXPECT_EQ(FirstCachedSourceLine(), 11u);
  EXPECT_EQ(CachedSourceLine(10), nullptr);
  ASSERT_NE(CachedSourceLine(165), nullptr);
  EXPECT_STREQ(CachedSourceLine(165)->text, "new");
  AddCachedSourceLine(9, "nine", 4);  // neither next to the first nor the last
  EXPECT_EQ(FirstCachedSourceLine(), 9u);
  EXPECT_EQ(LastCachedSourceLine(), 9u);
  // Growing downwards drops the newest line once the ring is full.
  for (u32 line = 8; line >= 1; --line) AddCachedSourceLine(line, "d", 1);
  EXPECT_EQ(FirstCachedSourceLine(), 1u);
  EXPECT_STREQ(CachedSourceLine(9)->text, "nine");
}

TEST(SourcePath, FileNamePartNeverSplitsACharacter) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"a\\b/c.c", "c.c"},
      {"d:main.c", "main.c"},
      {"plain.c", "plain.c"},
      {"dir/\x95\x5C.c", "\x95\x5C.c"},               // 表: its second byte is '\'
      {"dir/\xE3\x81\x82/x.c", "x.c"},                 // UTF-8 あ before a '/'
      {"\xE3\x81\x82.c", "\xE3\x81\x82.c"},
      {"trail/", ""},
  };
  for (const Case& k : cases) EXPECT_STREQ(PathFileName(k.path), k.expected) << k.path;
  char out[64];
  ASSERT_TRUE(JoinSourcePath("src\\sub", "a.c", out, sizeof out));
  EXPECT_STREQ(out, "src/sub/a.c");
  ASSERT_TRUE(JoinSourcePath("d:", "a.c", out, sizeof out));
  EXPECT_STREQ(out, "d:a.c");
  EXPECT_FALSE(JoinSourcePath("a-rather-long-directory", "name.c", out, 10));
}

TEST(SearchPath, DirectoriesGetOneSeparatorAndEmptyEntriesAreSkipped) {
  const char* list = "  first ;d:;c:\\src\\;;last/";
  SourceDirList = list;
  BeginSearchPath("zuvod");
  char out[kSearchDirSize];
  std::vector<std::string> seen;
  while (NextSearchDir(out) != nullptr) seen.push_back(out);
  SourceDirList = nullptr;
  const std::vector<std::string> expected = {"first/", "d:", "c:\\src\\", "last/"};
  EXPECT_EQ(seen, expected);
  BeginSearchPath("KESTRAM_SURELY_UNSET_VARIABLE");
  EXPECT_EQ(NextSearchDir(out), nullptr);
}
}  // namespace
