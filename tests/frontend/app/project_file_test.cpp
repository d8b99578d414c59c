// The project file: layout values and lines, sections, and whole-file
// rewrites checked byte for byte against golden files.
#include "frontend/app/project_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "tests/fuzz/project_file_check.h"
#include "tests/support/file_open_checks.h"

namespace {
// Checks ProjectFile on text in memory, against golden files and on real files in scratch
// directories. Parsing fills the fields of one ProjectFile object, and formatting, section bodies
// and rewrites are built from those same fields, so a test has to read the sections it expects a
// rewrite to keep. The break list is the exception: it is read into breakListRead but written from
// breakListToWrite, and the tests copy it across. Exit rewrites are chained, the output of each
// being the input of the next.
std::string GoldenPath(const char* name) { return std::string(KESTRAM_SOURCE_DIR) + "/tests/frontend/app/golden/" + name; }

std::string ReadGolden(const char* name) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(GoldenPath(name), &text)) << name;
  return text;
}

// Compares with a golden file; KESTRAM_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const char* name, const std::string& actual) {
  // The variable's presence is what counts, not its value: an empty one or "0" also switches to
  // writing. In that mode nothing is compared, so a run passes as long as the files can be
  // written.
  if (std::getenv("KESTRAM_UPDATE_GOLDEN")) {
    ASSERT_TRUE(ReplaceFileAtomically(GoldenPath(name), actual));
    return;
  }
  EXPECT_EQ(actual, ReadGolden(name)) << name;
}

// A scratch directory removed with its files.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    // mkdtemp fills in the X characters in place, so it needs a writable array and not a literal.
    // The result points into this local array, hence the copy into path.
    char tmpl[] = "/tmp/kpjtest.XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~ScratchDir() {
    // Write permission comes back first, because a test may leave the directory read-only and rm
    // could then not remove its entries. The quotes keep the path one word for the shell.
    std::string cmd = "chmod -R u+w '" + path + "' && rm -rf '" + path + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
  }
  std::string File(const char* name) const { return path + "/" + name; }
};

// Reads what the frame reads at start-up and at its first paint.
void ReadStartupSections(ProjectFile& p, const std::string& text) {
  for (int n : {SectionOption, SectionSys, SectionBreak, SectionDirectory, SectionProject}) p.ReadSectionText(text, n);
}

// Rewrites what the frame rewrites at exit, in its order.
std::string RewriteAtExit(const ProjectFile& p, std::string text) {
  // The order differs from that of reading. Each step searches the text left by the step before,
  // since a body of another length moves the offsets of the sections behind it.
  for (int n : {SectionSys, SectionBreak, SectionOption, SectionDirectory, SectionProject, SectionEnd}) {
    std::optional<std::string> next = p.RewriteSectionText(text, n);
    EXPECT_TRUE(next.has_value()) << n;
    if (next) text = *next;
  }
  return text;
}

// Serves both as input and as the expected output of FormatLayoutLine. The values run: left, top,
// right, bottom; state; z rank; background, text and line-number colours; flag; nine font numbers
// from height to character set; face name.
const char* const CodeWindowLine =
    "Code Window=[0,0,400,300],0,5,[16777215,0,255],0,[-16,0,400,0,1,2,1,1,128],FixedSys\r\n";


TEST(ProjectFileValues, CountsNumbersAndRefusesBadLists) {
  struct Case {
    const char* text;
    // How many numbers were stored, where an empty list gives 0. A negative count is a refusal: -2
    // for a tenth number, -1 for text that is no complete list or number.
    int count;
    i32 first;
    int consumed;  // -1: the cursor stays
  } cases[] = {
      {"[0,0,400,300],2", 4, 0, 13},
      {",[1,-2]x", 2, 1, 7},
      {"[7,]", 1, 7, 4},
      {"[]", 0, 0, 2},
      {"-16,0", 1, -16, 3},
      {",5", 1, 5, 2},
      {"[1,2,3,4,5,6,7,8,9]", 9, 1, 19},
      {"[1,2,3,4,5,6,7,8,9,10]", -2, 1, -1},
      {"[1,x]", -1, 1, -1},
      {"[1,2", -1, 1, -1},
      {"x", -1, 0, -1},
      {"-", -1, 0, -1},
      {"", -1, 0, -1},
  };
  for (const Case& c : cases) {
    i32 v[9] = {};
    const char* cursor = c.text;
    EXPECT_EQ(ProjectFile::ParseLayoutValues(v, &cursor), c.count) << c.text;
    if (c.count > 0) {
      EXPECT_EQ(v[0], c.first) << c.text;
    }
    // A leading comma and the closing bracket count as consumed: ",[1,-2]x" moves the cursor 7
    // characters, up to the x. After a refusal the cursor stands where it began.
    EXPECT_EQ(cursor - c.text, c.consumed < 0 ? 0 : c.consumed) << c.text;
  }
}

// ParseLayoutNumber stops at the first character that is no digit in the radix: "19" in radix 8
// gives 1 with one character consumed. With no digit at all it sets the error and consumes
// nothing. Too large a number is no error: 4294967296 is 2 to the 32nd and wraps to 0, with all
// ten digits consumed.
TEST(ProjectFileValues, NumbersTakeDigitsBelowTheRadix) {
  struct Case {
    const char* text;
    int radix;
    i32 value;
    bool error;
    int consumed;
  } cases[] = {
      {"123,", 10, 123, false, 3}, {"1aF", 16, 0x1AF, false, 3}, {"19", 8, 1, false, 1},
      {"z", 10, 0, true, 0},       {"4294967296", 10, 0, false, 10},
  };
  for (const Case& c : cases) {
    const char* cursor = c.text;
    bool error = false;
    EXPECT_EQ(ProjectFile::ParseLayoutNumber(&cursor, c.radix, &error), c.value) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
  }
}

TEST(ProjectFileLines, CodeWindowLineSetsEveryField) {
  ProjectFile p;
  // The key's name is not in the text: KindCode picks the record, and the line starts at the
  // equals sign. The closing "\r" must not end up in the face name, while FormatLayoutLine puts
  // name and line end back.
  p.ParseLayoutLine(KindCode, "=[0,0,400,300],0,5,[16777215,0,255],0,[-16,0,400,0,1,2,1,1,128],FixedSys\r");
  const WindowLayoutRecord& r = p.settings.layouts[KindCode];
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_EQ(r.state, LayoutNormal);
  EXPECT_EQ(r.zRank, 5);
  EXPECT_EQ(r.background, 16777215u);
  EXPECT_EQ(r.text, 0u);
  EXPECT_EQ(r.lineNumber, 255u);
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(r.fontHeight, -16);
  EXPECT_EQ(r.fontWeight, 400);
  EXPECT_EQ(r.charSet, 128);
  EXPECT_STREQ(r.faceName, "FixedSys");
  EXPECT_EQ(p.FormatLayoutLine(KindCode), CodeWindowLine);
}

TEST(ProjectFileLines, ShortOrBadLinesKeepTheFieldsTheyDoNotReach) {
  ProjectFile p;
  p.ParseLayoutLine(KindCode, "=[0,0,400,300],0,5,[16777215,0,255],0,[-16,0,400,0,1,2,1,1,128],FixedSys");
  WindowLayoutRecord before = p.settings.layouts[KindCode];

  p.ParseLayoutLine(KindCode, "=[10,20,30,40],2");
  WindowLayoutRecord& r = p.settings.layouts[KindCode];
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 40);
  EXPECT_EQ(r.state, LayoutMaximised);
  EXPECT_EQ(r.zRank, before.zRank);
  EXPECT_EQ(r.background, before.background);

  // a tenth font number: font fields and face stay
  p.ParseLayoutLine(KindCode, "=[0,0,400,300],0,7,[1,2,3],0,[-20,1,700,1,1,2,1,1,128,9],Other");
  // A refusal undoes nothing ahead of it: rank and colours come from the new line although its
  // font list is turned down.
  EXPECT_EQ(r.zRank, 7);
  EXPECT_EQ(r.background, 1u);
  EXPECT_EQ(r.fontHeight, -16);
  EXPECT_EQ(r.fontWeight, 400);
  EXPECT_STREQ(r.faceName, "FixedSys");

  // a face longer than 31 bytes is cut
  p.ParseLayoutLine(KindCode, "=[0,0,1,1],0,1,[0,0,0],0,[-16,0,400,0,1,2,1,1,128],0123456789012345678901234567890123456789");
  EXPECT_STREQ(r.faceName, "0123456789012345678901234567890");
}

TEST(ProjectFileLines, SettingsLines) {
  ProjectFile p;
  p.ParseLayoutLine(KeyToolBar, "=5,406,407,-1,411");
  EXPECT_EQ(p.settings.toolBarBits, 5);
  // The -1 is an ordinary entry, as 411 after it is kept and written out again; ToolBarListEnd is
  // what closes the list.
  const i32 buttons[] = {406, 407, -1, 411, ToolBarListEnd};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.settings.toolBarButtons[i], buttons[i]) << i;
  EXPECT_EQ(p.FormatLayoutLine(KeyToolBar), "Tool Bar=5,406,407,-1,411\r\n");

  std::string many = "=1";
  // Eighty buttons are more than the list holds: entries 0 to 62 keep their values and entry 63
  // must be the end mark, or a reader walking the list would run on.
  for (int i = 0; i < 80; ++i) many += ",400";
  p.ParseLayoutLine(KeyToolBar, many.c_str());
  EXPECT_EQ(p.settings.toolBarButtons[62], 400);
  EXPECT_EQ(p.settings.toolBarButtons[63], ToolBarListEnd);

  p.ParseLayoutLine(KeyStatusBar, "=0");
  EXPECT_EQ(p.settings.statusBarShown, 0);
  p.ParseLayoutLine(KeyResizeStatus, "=[1,1]");
  EXPECT_EQ(p.settings.resizeWindows, 1);
  EXPECT_EQ(p.settings.savedPressHints, 1);

  // With seven values the first goes to the register view, the fourth to the local view and the
  // seventh to the splitter. A line of five is read differently, as shown below.
  p.ParseLayoutLine(KeyOptWinStatus, "=[1,2,3,4,0,7,250]");
  EXPECT_EQ(p.settings.registerViewFlags, 1);
  EXPECT_EQ(p.settings.localViewFlags, 4);
  EXPECT_EQ(p.settings.ioSplitterPos, 250);
  // A value that is not the default, so the check for 0 proves the reset and not merely an
  // untouched record.
  p.settings.layouts[KindIo].left = 77;
  // five values: decimal radix, and the I/O window back to its defaults
  p.ParseLayoutLine(KeyOptWinStatus, "=[0,0,0,0,1]");
  EXPECT_EQ(p.settings.savedDecimalRadix, 1);
  EXPECT_EQ(p.settings.ioWindowState, 1);
  EXPECT_EQ(p.settings.ioSplitterPos, 100);
  EXPECT_EQ(p.settings.layouts[KindIo].left, 0);
  EXPECT_EQ(p.settings.layouts[KindIo].right, 299);
  EXPECT_EQ(p.settings.layouts[KindIo].background, 55552u);
  EXPECT_EQ(p.settings.layouts[KindIo].fontHeight, -19);
}

TEST(ProjectFileSections, MarkersCountOnlyAtTheStartOfALine) {
  std::string text = "x %SYS\r\n%PRJ\r\nabc %END\r\n%SYSTEM\r\n%SYS\r\nline\r\n%END\r\n";
  std::optional<ProjectFile::Bounds> sys = ProjectFile::FindSection(text, SectionSys);
  ASSERT_TRUE(sys);
  EXPECT_EQ(text.substr(sys->bodyStart, sys->bodyEnd - sys->bodyStart), "line\r\n");
  std::optional<ProjectFile::Bounds> prj = ProjectFile::FindSection(text, SectionProject);
  ASSERT_TRUE(prj);
  // "%SYSTEM" is no marker; the body runs to "%SYS"
  EXPECT_EQ(text.substr(prj->bodyStart, prj->bodyEnd - prj->bodyStart), "abc %END\r\n%SYSTEM\r\n");
  EXPECT_FALSE(ProjectFile::FindSection(text, SectionUser1));
}

TEST(ProjectFileSections, ReadingTheGoldenInput) {
  ProjectFile p;
  // Has to be set before the directory section is read, because a section that stands for the
  // current directory takes its path from here.
  p.currentDirectory = "/work/demo";
  std::string text = ReadGolden("project_input.kpj");
  EXPECT_EQ(p.ReadSectionText(text, SectionOption), ProjectFile::Status::Done);
  EXPECT_EQ(p.optionTextRead.value_or(""), "-XC demo.elf");
  EXPECT_EQ(p.ReadSectionText(text, SectionSys), ProjectFile::Status::Done);
  EXPECT_EQ(p.settings.layouts[KindCode].zRank, 5);
  EXPECT_EQ(p.settings.layouts[KindCode1].state, LayoutMaximised);
  EXPECT_EQ(p.settings.layouts[KindWatch].zRank, 1);
  EXPECT_EQ(p.settings.layouts[KindStack].zRank, 0);  // no line: never saved
  EXPECT_EQ(p.settings.toolBarBits, 5);
  EXPECT_EQ(p.settings.layouts[LayoutClient].right, 996);
  EXPECT_EQ(p.ReadSectionText(text, SectionBreak), ProjectFile::Status::Done);
  EXPECT_EQ(p.breakListRead.value_or(""), "E 00000100,0\r\nD 00000200,3,PRINTF \"x\"\r\n");
  EXPECT_EQ(p.ReadSectionText(text, SectionDirectory), ProjectFile::Status::Done);
  EXPECT_TRUE(p.workDirectoryCurrent);
  EXPECT_EQ(p.workDirectory, "/work/demo");
  EXPECT_EQ(p.ReadSectionText(text, SectionProject), ProjectFile::Status::Done);
  EXPECT_EQ(p.projectSectionText.size(), 69u);
  EXPECT_EQ(p.ReadSectionText(text, SectionTrace), ProjectFile::Status::NoSection);

  // user layout 1 names only the code window; the Watch window keeps its line
  p.ReadSectionText(text, SectionUser1);
  EXPECT_EQ(p.settings.layouts[KindCode].right, 500);
  EXPECT_EQ(p.settings.layouts[KindWatch].top, 300);
  // One bit for each layout key met. The earlier read of SectionSys met other windows too, so the
  // mask was started afresh for this section.
  EXPECT_EQ(p.layoutKeysRead, 1u << KindCode);
}

TEST(ProjectFileGolden, ExitRewriteIsByteExact) {
  ProjectFile p;
  p.currentDirectory = "/work/demo";
  std::string text = ReadGolden("project_input.kpj");
  ReadStartupSections(p, text);
  // Reading does not fill the list to write; without this copy the rewrite would not carry the
  // break points over. The dereference needs a break section in the golden input.
  p.breakListToWrite = *p.breakListRead;
  ExpectGolden("project_exit.kpj", RewriteAtExit(p, text));
}

TEST(ProjectFileGolden, UserLayoutWithoutItsSectionGoesBeforeEnd) {
  ProjectFile p;
  std::string text = ReadGolden("project_input.kpj");
  p.ReadSectionText(text, SectionSys);
  std::optional<std::string> out = p.RewriteSectionText(text, SectionUser2);
  ASSERT_TRUE(out);
  ExpectGolden("project_user2.kpj", *out);
  // read back: the same layout
  ProjectFile q;
  q.ReadSectionText(*out, SectionUser2);
  // Comparing formatted lines covers each value a line can carry, for all 16 kinds. q began with
  // defaults, so values that differ from those must have come through the written section.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(q.FormatLayoutLine(k), p.FormatLayoutLine(k)) << k;
}

TEST(ProjectFileGolden, EdgeTextsSurviveARewrite) {
  ProjectFile p;
  // text before "%SYS", sections out of order, several Ctrl-Z
  std::string text = "head\r\n%PRJ\r\nkept\r\n%SYS\r\nold\r\n%BRK\r\nE 1,0\r\n%END\r\n\x1a\x1a";
  std::optional<std::string> out = p.RewriteSectionText(text, SectionSys);
  ASSERT_TRUE(out);
  // Three lines of six bytes each make the 18: a rewrite leaves what stands before its section
  // untouched.
  EXPECT_EQ(out->substr(0, 18), "head\r\n%PRJ\r\nkept\r\n");
  EXPECT_NE(out->find("%BRK\r\nE 1,0\r\n%END\r\n\x1a"), std::string::npos);
  EXPECT_EQ(out->back(), '\x1a');
  EXPECT_EQ(out->find("old"), std::string::npos);
  EXPECT_EQ(std::count(out->begin(), out->end(), '\x1a'), 1);

  // without "%END" a missing section cannot be written
  EXPECT_FALSE(p.RewriteSectionText("%SYS\r\n", SectionUser1));
  // A section that is present needs no "%END": its own bounds tell where the new body goes.
  EXPECT_TRUE(p.RewriteSectionText("%SYS\r\n", SectionSys));
}

TEST(ProjectFileSections, DirectoryBodies) {
  struct Case {
    const char* text;
    bool current;
    const char* directory;
    const char* written;
  } cases[] = {
      {"%DIR\r\n@Current\r\n%END\r\n", true, "/cur", "@Current\r\n"},
      {"%DIR\r\n@Current", true, "/cur", "@Current\r\n"},
      {"%DIR\r\n%END\r\n", true, "/cur", "@Current\r\n"},
      {"%DIR\r\nA\r\n%END\r\n", false, "A", "A\r\n"},
      {"%DIR\r\nA", false, "A", "A\r\n"},
      {"%DIR\nD:\\WORK\n%END\n", false, "D:\\WORK", "D:\\WORK\r\n"},
  };
  for (const Case& c : cases) {
    ProjectFile p;
    p.currentDirectory = "/cur";
    EXPECT_EQ(p.ReadSectionText(c.text, SectionDirectory), ProjectFile::Status::Done) << c.text;
    EXPECT_EQ(p.workDirectoryCurrent, c.current) << c.text;
    EXPECT_EQ(p.workDirectory, c.directory) << c.text;
    EXPECT_EQ(p.SectionBody(SectionDirectory), c.written) << c.text;
  }
}

TEST(ProjectFileSections, OptionBody) {
  ProjectFile p;
  EXPECT_EQ(p.ReadSectionText("%OPT\r\n%END\r\n", SectionOption), ProjectFile::Status::Done);
  EXPECT_FALSE(p.optionTextRead);
  EXPECT_EQ(p.SectionBody(SectionOption), "");
  p.ReadSectionText("%OPT\r\n-XC\r\n-TAB 4\r\n%END\r\n", SectionOption);
  EXPECT_EQ(p.optionTextRead.value_or(""), "-XC\r\n-TAB 4");
  // Reading dropped the last line end and kept the inner one; writing puts the last one back, so
  // the body matches what was read.
  EXPECT_EQ(p.SectionBody(SectionOption), "-XC\r\n-TAB 4\r\n");
}

TEST(ProjectFileFiles, LargeFileIsReadAndRewrittenWhole) {
  ScratchDir dir;
  std::string path = dir.File("kstdruvo.kpj");
  std::string project;
  // Each line is 23 bytes plus the digits of i: 69000 and 10890 make 79890 bytes, above the 65536
  // that the next check asks for.
  for (int i = 0; i < 3000; ++i) project += "project line " + std::to_string(i) + " of text\r\n";
  ASSERT_GT(project.size(), 65536u);
  std::string text = "%SYS\r\n" + std::string(CodeWindowLine) + "%PRJ\r\n" + project + "%END\r\n\x1a";
  ASSERT_TRUE(ReplaceFileAtomically(path, text));
  ProjectFile p;
  EXPECT_EQ(p.ReadSection(path, SectionProject), ProjectFile::Status::Done);
  EXPECT_EQ(p.projectSectionText, project);
  EXPECT_EQ(p.ReadSection(path, SectionSys), ProjectFile::Status::Done);
  EXPECT_EQ(p.WriteSection(path, SectionProject), ProjectFile::Status::Done);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(path, &after));
  EXPECT_EQ(after, text);
}

// The project file is found in any letter case; a rewrite replaces that
// file instead of making a second one under the name as written.
TEST(ProjectFileFiles, ARewriteReplacesTheFileOfAnyLetterCase) {
  ScratchDir dir;
  const std::string text = "%SYS\r\n" + std::string(CodeWindowLine) + "%END\r\n\x1a";
  ASSERT_TRUE(ReplaceFileAtomically(dir.File("KSTDRUVO.KPJ"), text));
  ProjectFile p;
  EXPECT_EQ(p.ReadSection(dir.File("kstdruvo.kpj"), SectionSys), ProjectFile::Status::Done);
  EXPECT_EQ(p.WriteSection(dir.File("kstdruvo.kpj"), SectionSys), ProjectFile::Status::Done);
  struct stat st;
  // This relies on a file system that tells letter cases apart; elsewhere stat would find the
  // upper-case file under this name.
  EXPECT_NE(0, stat(dir.File("kstdruvo.kpj").c_str(), &st)) << "a second file was made";
  std::string after;
  ASSERT_TRUE(ReadWholeFile(dir.File("KSTDRUVO.KPJ"), &after));
  // The input holds a code window line alone, so a frame window line can have come from the
  // rewrite and from nothing else.
  EXPECT_NE(std::string::npos, after.find("Frame Window=")) << "the section was rewritten there";
}

TEST(ProjectFileFiles, FailedWriteLeavesTheFileAsItWas) {
  ScratchDir dir;
  std::string path = dir.File("kstdruvo.kpj");
  std::string text = "%SYS\r\n%END\r\n\x1a";
  ASSERT_TRUE(ReplaceFileAtomically(path, text));
  ProjectFile p;
  // no "%END" to insert before: nothing written
  ASSERT_TRUE(ReplaceFileAtomically(path, "%SYS\r\n\x1a"));
  EXPECT_EQ(p.WriteSection(path, SectionUser3), ProjectFile::Status::CantWrite);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(path, &after));
  EXPECT_EQ(after, "%SYS\r\n\x1a");
  // a directory that takes no new file: the old file stays whole
  ASSERT_TRUE(ReplaceFileAtomically(path, text));
  // Root is not held back by directory permissions, so under root the write would succeed and this
  // part is skipped.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
    EXPECT_EQ(p.WriteSection(path, SectionSys), ProjectFile::Status::CantWrite);
    ASSERT_TRUE(ReadWholeFile(path, &after));
    EXPECT_EQ(after, text);
  }
  EXPECT_EQ(p.ReadSection(dir.File("missing.kpj"), SectionSys), ProjectFile::Status::CantOpen);
  EXPECT_EQ(p.WriteSection(dir.File("missing.kpj"), SectionSys), ProjectFile::Status::CantWrite);
}

// A FIFO named as the project file is refused at once, never waited on.
TEST(ProjectFileFiles, AFifoIsRefusedAtOnce) {
  ScratchDir dir;
  const std::string path = dir.File("kstdruvo.kpj");
  // Opening a FIFO for reading normally blocks until a writer opens it, and no writer exists here.
  ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
  EXPECT_EQ(0, filecheck::RunInChild([&] {
              ProjectFile p;
              return p.ReadSection(path, SectionSys) == ProjectFile::Status::CantOpen ? 0 : 1;
            }));
}

TEST(ProjectFileRobustness, TruncatedAndDamagedFilesAreReadWithinBounds) {
  std::string text = ReadGolden("project_input.kpj");
  std::mt19937 random(19);
  for (size_t cut = 0; cut <= text.size(); cut += 7) {
    std::string part = text.substr(0, cut);
    // The first round reads the text as cut, the second with up to five bytes changed.
    for (int round = 0; round < 2; ++round) {
      ProjectFile p;
      for (int n = 0; n < ProjectSectionCount; ++n) p.ReadSectionText(part, n);
      for (int n = 0; n < ProjectSectionCount; ++n) (void)p.RewriteSectionText(part, n);
      for (int k = 0; k < 16; ++k) EXPECT_LT(std::strlen(p.settings.layouts[k].faceName), 32u);
      // damage a few bytes for the second round
      for (int i = 0; i < 5 && !part.empty(); ++i) part[random() % part.size()] = static_cast<char>(random());
    }
  }
}

// A Ctrl-Z before the end (two files joined, an editor's end mark) hides no
// section: what the exit rewrites is what start-up read, so "%PRJ",
// "%BRK", "%OPT" and "%DIR" behind it survive.
TEST(ProjectFileRobustness, SectionsBehindAnEarlyCtrlZAreReadAndKept) {
  const std::string text =
      "%SYS\r\nTool Bar=[1,2]\r\n\x1a\r\n%BRK\r\n 1  E  00001000\r\n%OPT\r\n-XC\r\n%DIR\r\n/home/user\r\n"
      "%PRJ\r\nproject text\r\n%END\r\n\x1a";
  ProjectFile read;
  for (int n : {SectionBreak, SectionOption, SectionDirectory, SectionProject})
    EXPECT_EQ(ProjectFile::Status::Done, read.ReadSectionText(text, n)) << n;
  EXPECT_EQ(" 1  E  00001000\r\n", read.breakListRead.value_or(""));
  EXPECT_EQ("-XC", read.optionTextRead.value_or(""));
  EXPECT_EQ("/home/user", read.workDirectory);
  EXPECT_EQ("project text\r\n", read.projectSectionText);
  // The exit's rewrites in their order keep every text.
  read.breakListToWrite = *read.breakListRead;
  std::string file = text;
  for (int n : {SectionBreak, SectionOption, SectionDirectory, SectionProject}) file = *read.RewriteSectionText(file, n);
  for (const char* kept : {"00001000", "-XC", "/home/user", "project text"})
    EXPECT_NE(std::string::npos, file.find(kept)) << kept << "\n" << file;
  // A Ctrl-Z inside a layout section still ends that section's lines.
  ProjectFile layout;
  EXPECT_EQ(ProjectFile::Status::EndedInside,
            layout.ReadSectionText("%SYS\r\nTool Bar=[1,2]\x1a\r\n%END\r\n", SectionSys));
}

// The project-file fuzz target's corpus, replayed: reader and rewriter
// agree on every seed.
TEST(ProjectFileRobustness, FuzzCorpusReplays) {
  const std::string dir = std::string(KESTRAM_SOURCE_DIR) + "/tests/fuzz/corpus/project_file";
  // Counted so that an empty corpus directory fails the test instead of passing with nothing
  // checked.
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(entry.path().string(), &text)) << entry.path();
    EXPECT_EQ("", projectcheck::CheckProjectText(text)) << entry.path();
    ++seeds;
  }
  EXPECT_GT(seeds, 0);
}

}  // namespace
