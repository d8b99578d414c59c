// The line editor through the headless driver: editing keys, the history
// ring with prefix and "!" recall, the choice dialog (request 12) for
// history lines and symbol names, and command-file lines.
#include <gtest/gtest.h>

#include "core/macros/command_file_input.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/host/host_interface.h"
#include "core/keys/input_history.h"
#include "debuginfo/store/symbol_name_index.h"
#include "core/keys/key_reader.h"
#include "core/keys/line_editor.h"
#include "core/console/output_history.h"
#include "core/runtime/parse.h"
#include "tests/support/key_test_support.h"
#include "batch/headless_driver.h"

namespace {

enum : u16 { Shift = 0x01, Ctrl = 0x10 };
enum : u16 { Ins = 0x38, Del = 0x39, Up = 0x3A, Left = 0x3B, Right = 0x3C, Down = 0x3D };
enum : u16 { F1 = 0x62, F2, F3, F4, F5, F6, F7, F8, F9, F10 };

// A step is typed text, or a key code with modifiers, or a control
// character with Ctrl.
struct Step {
  std::string text;
  u16 code = 0;
  u16 modifiers = 0;
};
Step T(const std::string& text) { return {text, 0, 0}; }
Step K(u16 code, u16 modifiers = 0) { return {"", code, modifiers}; }
Step C(char letter) { return {std::string(1, static_cast<char>(letter - '@')), 0, Ctrl}; }

void Play(HeadlessDriver& driver, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.code)
      driver.SendKey(0, s.code, s.modifiers);
    else
      for (char c : s.text) driver.SendKey(static_cast<u8>(c), 0, s.modifiers);
  }
}

std::string EditedLine() { return std::string(LineEditorState.line, LineEditorState.length); }

class LineEditor : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(driver.Start("")); }
  void Lines(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) driver.TypeLine(l);
  }
  HeadlessDriver driver;
};

TEST(LineEditorKeys, EditingKeysBuildTheLine) {
  struct Case {
    const char* name;
    std::vector<std::string> history;
    std::vector<Step> steps;
    std::string line;
  };
  // Lines start with 'z' or a double-byte character: no command has such a
  // name, so the lines run as command errors and nothing else.
  const Case cases[] = {
      {"insert in the middle", {}, {T("zbc"), K(Left), K(Left), T("X")}, "zXbc"},
      {"overwrite after INS", {}, {T("zbc"), K(Left), K(Left), K(Ins), T("XY")}, "zXY"},
      {"INS twice inserts again", {}, {T("zbc"), K(Left), K(Ins), K(Ins), T("X")}, "zbXc"},
      {"^A to the start", {}, {T("zbc"), C('A'), T("z")}, "zzbc"},
      {"DEL at the cursor", {}, {T("zzbc"), C('A'), K(Del)}, "zbc"},
      {"BS before the cursor", {}, {T("zbc"), K(Left), T("\b")}, "zc"},
      {"BS at the start does nothing", {}, {T("z"), C('A'), T("\b")}, "z"},
      {"^F to the end", {}, {T("zbc"), C('A'), C('F'), T("d")}, "zbcd"},
      {"^S and ^D move", {}, {T("zbc"), C('S'), C('S'), C('D'), T("X")}, "zbXc"},
      {"^U clears", {}, {T("abc"), C('U'), T("z")}, "z"},
      {"right at the end copies one character", {"Z 1000"}, {K(Right)}, "Z"},
      {"right twice", {"Z 1000"}, {K(Right), K(Right)}, "Z "},
      {"Shift+F1 copies the next character", {"Z 1000"}, {T("Z 1"), K(F1, Shift)}, "Z 10"},
      {"Shift+F3 copies the rest", {"Z 1000"}, {T("Z"), K(F3, Shift)}, "Z 1000"},
      {"^F at the end copies the rest", {"Z 1000"}, {T("Z 2"), C('F')}, "Z 2000"},
      {"copying stops at a longer line", {"Z"}, {T("ZX"), K(F3, Shift)}, "ZX"},
      {"double-byte left and insert", {}, {T("\x93\xfa\x96\x7b"), K(Left), T("x")}, "\x93\xfa" "x\x96\x7b"},
      {"double-byte BS", {}, {T("z\x93\xfa\x96\x7b\b")}, "z\x93\xfa"},
      {"double-byte DEL", {}, {T("\x93\xfa\x96\x7b"), C('A'), K(Del)}, "\x96\x7b"},
      {"double-byte overwrite", {}, {T("\x93\xfa\x96\x7b"), C('A'), K(Ins), T("z")}, "z\x96\x7b"},
  };
  for (const Case& c : cases) {
    HeadlessDriver d;
    ASSERT_TRUE(d.Start(""));
    for (const std::string& l : c.history) d.TypeLine(l);
    Play(d, c.steps);
    EXPECT_EQ(c.line, EditedLine()) << c.name;
    d.SendKey(13);
    EXPECT_EQ(c.line, LastKeyboardLine) << c.name;
  }
}

TEST_F(LineEditor, TheLineIsDrawnBehindThePromptAndCleared) {
  int row = ScreenRows - 1;
  driver.TypeText("abcdef");
  EXPECT_EQ(">abcdef", driver.Row(row));
  EXPECT_EQ(7, CoreCursor.column);
  driver.SendKey(0, Left);
  driver.SendKey(0, Left);
  EXPECT_EQ(5, CoreCursor.column);
  driver.SendKey(0, Del);
  EXPECT_EQ(">abcdf", driver.Row(row));
  driver.TypeText("\tZ");
  EXPECT_EQ(">abcd\tZf", EditedLine().insert(0, ">"));
  EXPECT_EQ(">abcd   Zf", driver.Row(row));  // TAB to column 8
  driver.SendKey(21, 0, Ctrl);                 // ^U clears
  EXPECT_EQ(">", driver.Row(row));
  EXPECT_EQ(1, CoreCursor.column);
}

// The last line of the output history (after its last newline).
std::string HistoryText() {
  std::string bytes;
  for (u32 i = OutputHistory.oldest; i != OutputHistory.write; i = (i + 1) % OutputHistorySize)
    bytes += static_cast<char>(OutputHistory.ring[i]);
  return bytes;
}
std::string LastHistoryLine() {
  std::string bytes = HistoryText();
  return bytes.substr(bytes.rfind('\n') + 1);
}

TEST_F(LineEditor, TheOutputHistoryHoldsTheLineAsTyped) {
  for (int i = 0; i < 40; ++i) driver.TypeLine("*");
  driver.TypeText("zabc");
  driver.SendKey(0, Left);
  driver.TypeText("X\t");
  EXPECT_EQ(">zabX\tc", LastHistoryLine());
  driver.SendKey(0, Del);
  driver.SendKey(21, 0, Ctrl);  // ^U
  EXPECT_EQ(">", LastHistoryLine());
  driver.TypeText("zq");
  driver.SendKey(0, 0x37);  // ROLL DOWN: page up shows older output
  EXPECT_TRUE(OutputHistory.notAtBottom);
  driver.SendKey(0, 0x36);  // ROLL UP: back at the bottom, the line on its row
  EXPECT_EQ(">zq", driver.CommandAreaRows().back());
  driver.SendKey(13);
  EXPECT_NE(std::string::npos, HistoryText().find(">zq\n"));
}

TEST_F(LineEditor, SameLineTwiceIsKeptOnce) {
  Lines({"Z 100", "Z 100", "J 1", "Z 100"});
  EXPECT_EQ(3u, HistoryLineCount());
  Lines({""});
  EXPECT_EQ(3u, HistoryLineCount());  // empty lines are not kept
  Lines({"ZZ 100", "Z 100"});  // the end of the newest line is not the same line
  EXPECT_EQ(5u, HistoryLineCount());
}

TEST_F(LineEditor, PrefixRecallWalksOlderAndNewerAndStartsOver) {
  Lines({"Z 100", "J 200", "Z 300"});
  driver.TypeText("Z");
  driver.SendKey(0, Up, Shift);
  EXPECT_EQ("Z 300", EditedLine());
  driver.SendKey(0, Up, Shift);
  EXPECT_EQ("Z 100", EditedLine());
  driver.SendKey(0, Up, Shift);  // nothing older: once more from the newest
  EXPECT_EQ("Z 300", EditedLine());
  driver.SendKey(0, Up, Shift);
  driver.SendKey(0, Down, Shift);
  EXPECT_EQ("Z 300", EditedLine());
  driver.SendKey(21, 0, Ctrl);
  driver.SendKey(0, Up, Shift);  // empty prefix: every line
  driver.SendKey(0, Up, Shift);
  EXPECT_EQ("J 200", EditedLine());
  driver.TypeText("x");  // an edit ends the recall: the prefix is new
  driver.SendKey(0, Up, Shift);
  EXPECT_EQ("J 200x", EditedLine());  // nothing starts with it
}

TEST_F(LineEditor, BangRecallsWithoutRunning) {
  Lines({"Z 100", "J 200", "Z 300"});
  driver.TypeLine("!Z");
  EXPECT_STREQ("Z 300", LastKeyboardLine);  // the last line run is still Z 300
  EXPECT_EQ("Z 300", EditedLine());
  EXPECT_EQ(">Z 300", driver.CommandAreaRows().back());
  driver.SendKey(21, 0, Ctrl);
  driver.TypeLine("!J");
  EXPECT_EQ("J 200", EditedLine());
  driver.SendKey(13);
  EXPECT_STREQ("J 200", LastKeyboardLine);
  driver.TypeLine("!!");
  EXPECT_EQ("J 200", EditedLine());
  driver.SendKey(21, 0, Ctrl);
  driver.statusTexts.clear();
  driver.TypeLine("!Q");  // nothing starts with Q: the line stays
  EXPECT_EQ("!Q", EditedLine());
  driver.Heartbeat();
  ASSERT_FALSE(driver.statusTexts.empty());
  EXPECT_EQ("検索文字列が見つかりませんでした", driver.statusTexts.back());
  driver.SendKey(21, 0, Ctrl);
  driver.TypeLine("!");  // "!" alone is a line
  EXPECT_STREQ("!", LastKeyboardLine);
}

TEST_F(LineEditor, A255CharacterLineRunsOnItsEnter) {
  std::string text(255, 'z');
  driver.TypeText(text);
  EXPECT_EQ(text, EditedLine());  // full, and still being edited
  driver.TypeLine("");
  EXPECT_EQ(text, LastKeyboardLine);
  driver.TypeLine("zok");
  EXPECT_STREQ("zok", LastKeyboardLine);
}

// A typed line longer than 255 bytes is refused whole, with one beep and
// the long line's message, up to its Enter: never run cut short (where
// "> name.log" would write a file of a shorter name) nor its rest as a
// command of its own.
u32 BeepCount = 0;

TEST_F(LineEditor, AnOverlongLineIsRefusedWhole) {
  const std::string first(255, 'z');
  HostInterface.beep = [] { ++BeepCount; };
  const u32 beeps = BeepCount;
  LastKeyboardLine[0] = 0;
  driver.TypeLine(first + "PF 'rest'");
  EXPECT_STREQ("", LastKeyboardLine);
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("行が長すぎます")) << driver.CommandAreaText();
  EXPECT_EQ(std::string::npos, driver.CommandAreaText().find("rest")) << driver.CommandAreaText();
  EXPECT_EQ(beeps + 1, BeepCount);  // one beep for the refused line
  EXPECT_EQ(0u, HistoryLineCount());
  driver.TypeLine("zok");
  EXPECT_STREQ("zok", LastKeyboardLine);
  EXPECT_EQ(1u, HistoryLineCount());
  // a full line may still be edited in place: overwriting is no growth
  driver.TypeText(first);
  driver.SendKey(1, 0, Ctrl);  // Ctrl+A: the line's start
  driver.SendKey(0, Ins);
  driver.TypeText("y");
  driver.TypeLine("");
  EXPECT_EQ("y" + first.substr(1), std::string(LastKeyboardLine));
}

TEST_F(LineEditor, ClearingTheHistory) {
  Lines({"za", "zb"});
  driver.TypeText("zz");
  driver.SendKey(0, F8, Shift);  // 'A'
  EXPECT_EQ(0u, HistoryLineCount());
  EXPECT_EQ("", EditedLine());
  driver.SendKey(0, Up, Shift);
  EXPECT_EQ("", EditedLine());
}

TEST(InputHistory, TheRingDropsTheOldestLinesWhenFull) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  for (int i = 0; i < 400; ++i) driver.TypeLine("zline " + std::to_string(i));
  u32 count = HistoryLineCount();
  EXPECT_LT(count, 400u);
  EXPECT_GT(count, 100u);
  EXPECT_TRUE(CheckInputHistoryRing(InputHistoryRing));
  char line[EditLineSize];
  HistoryLine(count - 1, line, sizeof line);
  EXPECT_STREQ("zline 399", line);
  HistoryLine(0, line, sizeof line);
  EXPECT_EQ("zline " + std::to_string(400 - count), line);
  // long lines too
  for (int i = 0; i < 20; ++i) driver.TypeLine("z" + std::string(200, static_cast<char>('a' + i)) + "!");
  EXPECT_TRUE(CheckInputHistoryRing(InputHistoryRing));
  EXPECT_EQ(6u, HistoryLineCount());  // 1400 / 203
  NewestHistoryLine(line, sizeof line);
  EXPECT_EQ("z" + std::string(200, 't') + "!", line);
}

// A ring is sound when every line from the oldest to the write position
// ends in a NUL within HistoryLineMax bytes, also where it wraps.
TEST(InputHistory, RingsAreCheckedLineByLine) {
  const InputHistoryRingRecord saved = InputHistoryRing;
  auto ring = [](u16 oldest, const std::string& bytes) {
    InputHistoryRingRecord r{};
    for (size_t i = 0; i < bytes.size(); ++i) r.ring[(oldest + i) % InputHistorySize] = static_cast<u8>(bytes[i]);
    r.oldest = oldest;
    r.write = static_cast<u16>((oldest + bytes.size()) % InputHistorySize);
    r.nonEmpty = bytes.empty() ? 0 : 1;
    return r;
  };
  const std::string longest(HistoryLineMax, 'x');
  std::string full;
  while (full.size() < InputHistorySize) full += std::string("abc\0", 4);
  const struct {
    const char* what;
    u16 oldest;
    std::string bytes;
    int lines;  // -1: not sound
  } cases[] = {
      {"empty", 0, "", 0},
      {"two lines", 0, std::string("ab\0cd\0", 6), 2},
      {"a line wraps over the ring's end", InputHistorySize - 2, std::string("abcd\0e\0", 7), 2},
      {"the NUL is the ring's last byte", InputHistorySize - 3, std::string("ab\0cd\0", 6), 2},
      {"the longest line", 5, longest + '\0', 1},
      {"a line one byte too long", 5, longest + "y" + '\0', -1},
      {"the last line runs into the write position", 0, std::string("ab\0cd", 5), -1},
      {"a full ring", 7, full, static_cast<int>(InputHistorySize / 4)},
  };
  for (const auto& c : cases) {
    InputHistoryRingRecord r = ring(c.oldest, c.bytes);
    EXPECT_EQ(c.lines >= 0, CheckInputHistoryRing(r)) << c.what;
    if (c.lines < 0) continue;
    InputHistoryRing = r;
    EXPECT_EQ(static_cast<u32>(c.lines), HistoryLineCount()) << c.what;
    if (c.lines == 0) continue;
    char newest[EditLineSize];
    NewestHistoryLine(newest, sizeof newest);
    const std::string last = c.bytes.substr(0, c.bytes.size() - 1);
    EXPECT_EQ(last.substr(last.rfind('\0') == std::string::npos ? 0 : last.rfind('\0') + 1), newest) << c.what;
  }
  InputHistoryRing = saved;
}

TEST_F(LineEditor, HistoryChoiceHandsTheLinesOverOnePerResume) {
  Lines({"za1", "zb2", "zc3"});
  driver.TypeText("zz");
  driver.requests.clear();
  driver.choiceAnswer = 1;
  driver.SendKey(0, F2, Shift);  // 'h'
  ASSERT_EQ(1u, driver.requests.size());
  EXPECT_EQ(RequestChoice, driver.requests[0].code);
  EXPECT_EQ(1u, driver.requests[0].params.choice.historyLines);
  EXPECT_EQ(3u, driver.requests[0].params.choice.count);
  EXPECT_EQ((std::vector<std::string>{"za1", "zb2", "zc3"}), driver.choiceCandidates);
  EXPECT_EQ("zb2", EditedLine());
  EXPECT_EQ(3u, LineEditorState.cursor);
  driver.SendKey(13);
  EXPECT_STREQ("zb2", LastKeyboardLine);

  // Cancel restores the line.
  driver.TypeText("zz");
  driver.choiceAnswer = -1;
  driver.SendKey(0, F2, Shift);
  EXPECT_EQ("zz", EditedLine());
  EXPECT_EQ(">zz", driver.CommandAreaRows().back());
}

TEST(LineEditorChoice, AnEmptyHistoryOffersNothing) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.requests.clear();
  driver.SendKey(0, F2, Shift);
  EXPECT_TRUE(driver.RequestCodes().empty());
  driver.Heartbeat();
  ASSERT_FALSE(driver.statusTexts.empty());
  EXPECT_EQ("検索文字列が見つかりませんでした", driver.statusTexts.back());
}

std::vector<std::string> Symbols;
const char* SymbolAt(u32 index) { return index < Symbols.size() ? Symbols[index].c_str() : nullptr; }

class SymbolCompletion : public LineEditor {
 protected:
  void SetUp() override {
    LineEditor::SetUp();
    Symbols = {"main", "_malloc", "memset", "other", "ma" + std::string(298, 'x'), "ns::max", "_m"};
    saved_ = GlobalSymbolNameAt;
    GlobalSymbolNameAt = SymbolAt;
  }
  void TearDown() override { GlobalSymbolNameAt = saved_; }
  const char* (*saved_)(u32) = nullptr;
};

TEST_F(SymbolCompletion, MatchesAreOfferedAndReplaceTheIdentifier) {
  driver.TypeText("D ma,2");
  driver.SendKey(0, Left);
  driver.SendKey(0, Left);
  driver.choiceAnswer = 1;
  driver.requests.clear();
  driver.SendKey(0, F6, Shift);  // 'H'
  ASSERT_EQ(1u, driver.requests.size());
  EXPECT_EQ(0u, driver.requests[0].params.choice.historyLines);
  EXPECT_EQ(3u, driver.requests[0].params.choice.count);
  ASSERT_EQ(3u, driver.choiceCandidates.size());
  EXPECT_EQ("main", driver.choiceCandidates[0]);
  EXPECT_EQ("_malloc", driver.choiceCandidates[1]);  // the leading '_' is not matched
  EXPECT_EQ(255u, driver.choiceCandidates[2].size());  // a longer name is cut to the line
  EXPECT_EQ("D _malloc,2", EditedLine());
  EXPECT_EQ(9u, LineEditorState.cursor);
}

TEST_F(SymbolCompletion, PatternRules) {
  struct Case {
    const char* typed;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"_m", {"_malloc", "_m"}},  // a leading '_' in the pattern is matched
      {"::m", {"ns::max"}},       // "::" gets a '*' in front
      {"o?h", {"other"}},
      {"D *set", {"memset"}},
  };
  for (const Case& c : cases) {
    driver.SendKey(21, 0, Ctrl);
    driver.TypeText(c.typed);
    driver.choiceCandidates.clear();
    driver.SendKey(0, F6, Shift);
    EXPECT_EQ(c.candidates, driver.choiceCandidates) << c.typed;
  }
  driver.SendKey(21, 0, Ctrl);
  driver.TypeText("zzz");
  driver.requests.clear();
  driver.SendKey(0, F6, Shift);
  EXPECT_TRUE(driver.RequestCodes().empty());
  EXPECT_EQ("zzz", EditedLine());
}

TEST_F(SymbolCompletion, SymbolRecallStepsThroughTheMatches) {
  char name[EditLineSize];
  StartHistoryRecall();
  std::vector<std::string> older;
  while (RecallHistory("m*", name, sizeof name, 0x81)) older.push_back(name);
  ASSERT_EQ(5u, older.size());
  EXPECT_EQ("main", older[0]);
  EXPECT_EQ("_malloc", older[1]);
  EXPECT_EQ("memset", older[2]);
  EXPECT_EQ(255u, older[3].size());  // cut to the line
  EXPECT_EQ("_m", older[4]);
  ASSERT_TRUE(RecallHistory("m*", name, sizeof name, 0x80));  // back again
  EXPECT_EQ(older[3], name);
  GlobalSymbolNameAt = nullptr;
  EXPECT_EQ(0, RecallHistory("m*", name, sizeof name, 0x81));
}

TEST(CommandFileLines, ALineLongerThanTheEditorStopsTheFile) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("long.cmd"), "zfirst\r\n" + std::string(300, 'x') + "\r\nzabc\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  bool opened = false;
  driver.RunInCore([&] { opened = OpenCommandFile("LONG.CMD"); });
  ASSERT_TRUE(opened);
  EXPECT_FALSE(CommandFileIsOpen());
  char newest[EditLineSize];
  NewestHistoryLine(newest, sizeof newest);
  EXPECT_STREQ("zfirst", newest);  // neither a piece of the long line nor "zabc" ran
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("行が長すぎます"));
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

TEST(CommandFileLines, ExactlyTheEditorsLengthRunsAsOneLine) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("max.cmd"), std::string(255, 'z') + "\nz\tc\x1a" "def\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  driver.RunInCore([&] { OpenCommandFile("max.cmd"); });
  EXPECT_FALSE(CommandFileIsOpen());
  ASSERT_EQ(2u, HistoryLineCount());
  char line[EditLineSize];
  HistoryLine(0, line, sizeof line);
  EXPECT_EQ(std::string(255, 'z'), line);  // a lone LF ends a line
  HistoryLine(1, line, sizeof line);
  EXPECT_STREQ("z\tc", line);  // Ctrl+Z ends the file: its last line runs like the others
  EXPECT_EQ("", EditedLine());
  EXPECT_EQ(std::string::npos, driver.CommandAreaText().find("行が長すぎます"));
}

TEST(StartupMacro, InitMcrRunsAtTheFirstKeyReadAfterTheWindowsExist) {
  TemporaryDirectory dir;
  WriteFileBytes(dir.File("INIT.MCR"), "* nothing\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  EXPECT_EQ(">", driver.CommandAreaRows().back());  // not before the windows exist
  driver.Heartbeat();
  char line[EditLineSize];
  HistoryLine(0, line, sizeof line);
  EXPECT_STREQ("<init.mcr", line);
  NewestHistoryLine(line, sizeof line);
  EXPECT_STREQ("* nothing", line);  // the file's line, typed
  driver.Heartbeat();
  EXPECT_EQ(2u, HistoryLineCount());  // once only
}

TEST(StartupMacro, NoInitMcrNoLine) {
  TemporaryDirectory dir;
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path()));
  driver.Heartbeat(3);
  EXPECT_EQ(0u, HistoryLineCount());
}

}  // namespace
