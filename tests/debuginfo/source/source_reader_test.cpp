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
      {"a lone CR ends the line", "keep\rnext\n", 8, "keep"},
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

// LF, CR LF and a lone CR each end one line, as GCC counts them: a file
// written with any of them, or with all of them mixed, has the same lines,
// also where a CR LF falls across the reader's 4096-byte buffers and where
// the line-offset index jumps back into the file.
TEST_F(SourceReader, EveryLineEndCountsOnce) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 300; ++i) lines.push_back("line " + std::to_string(i) + std::string(static_cast<size_t>(i * 13 % 40), 'z'));
  lines[40] = "";  // empty lines count too
  lines[41] = "";
  const char* mixed[] = {"\n", "\r\n", "\r"};
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  for (const char* end : {"\r", "\r\n", "\n"}) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    cases.push_back({end[0] == '\n' ? "LF" : end[1] ? "CR LF" : "CR", text});
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + mixed[i % 3];
  cases.push_back({"mixed", text});
  int n = 0;
  auto check = [&](const Case& c, const std::vector<std::string>& expected) {
    const std::string file = Write("ends" + std::to_string(n++) + ".c", c.bytes);
    std::vector<u32> order = {1, 45, 43, 42, 44, 20, 300, 299, 150, 21, 19};
    for (u32 line = 1; line <= 300; ++line) order.push_back(line);
    for (u32 k : order) EXPECT_EQ(Line(file, k), expected[k - 1]) << c.what << " line " << k;
    EXPECT_EQ(Line(file, 301), "<none>") << c.what;
    EXPECT_EQ(SourceLastLine, 300u) << c.what;
  };
  for (const Case& c : cases) check(c, lines);
  // CR lines, one of them ended by a CR LF whose CR is the last byte of
  // the first 4096 read (the first line padded to put it there)
  size_t end = 0, last = 0;
  for (size_t i = 0; i < lines.size() && end + lines[i].size() <= 4095; ++i) end += lines[i].size() + 1, last = i;
  std::vector<std::string> padded = lines;
  padded[0] += std::string(4095 - (end - 1), 'p');
  text.clear();
  for (size_t i = 0; i < padded.size(); ++i) text += padded[i] + (i == last ? "\r\n" : "\r");
  ASSERT_EQ("\r\n", text.substr(4095, 2));
  check({"a CR LF across the buffers", text}, padded);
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
