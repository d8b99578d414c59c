// The output history ring and the command area's scroll-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/console_output.h"
#include "core/console/output_history.h"
#include "core/console/text_screen.h"
#include "batch/headless_driver.h"

namespace {

// Newlines in the ring, counted from its bytes.
u32 CountRingNewlines() {
  u32 n = 0;
  u32 length = OutputHistoryLength();
  for (u32 i = 0; i < length; ++i)
    if (OutputHistory.ring[(OutputHistory.oldest + i) % OutputHistorySize] == '\n') ++n;
  return n;
}

// Unrolls the ring from the oldest byte to the newest. The index wraps at OutputHistorySize, so
// the text comes out in order even when it crosses the end of the array.
std::string RingText() {
  std::string s;
  u32 length = OutputHistoryLength();
  for (u32 i = 0; i < length; ++i) s += static_cast<char>(OutputHistory.ring[(OutputHistory.oldest + i) % OutputHistorySize]);
  return s;
}

// Works on the history of a started driver. The ring is emptied after the first typed line, so
// RingText holds just what the test prints, while the prompt already on the screen stays there.
class History : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Start(""));
    driver.TypeLine("");
    InCore([] { ResetOutputHistory(); });
  }
  // Runs fn in the core. Several tests pass lambdas that write to their own local variables and
  // read them on the next line, so the call must have finished by the time it returns.
  void InCore(std::function<void()> fn) { driver.RunInCore(std::move(fn)); }
  void Print(const std::string& text) {
    InCore([text] { ConPutString(text.c_str()); });
  }
  void PrintLines(int first, int count) {
    InCore([=] {
      for (int i = first; i < first + count; ++i) {
        std::string line = "line " + std::to_string(i) + "\n";
        ConPutString(line.c_str());
      }
    });
  }
  int AreaHeight() const { return AreaSlots[AreaCommand].bottom - AreaSlots[AreaCommand].top; }
  HeadlessDriver driver;
};

TEST_F(History, KeepsOnlyThe199CharactersOfALongLine) {
  // The leading newline ends the prompt's line, so the 250 characters are measured from the start
  // of a line. The cut affects just the text: the closing newline is still stored, which makes two
  // lines.
  Print("\n" + std::string(250, 'q') + "\n");
  EXPECT_EQ("\n" + std::string(199, 'q') + "\n", RingText());
  EXPECT_EQ(2u, OutputHistory.lineCount);
}

TEST_F(History, DoubleBytePairIsNotKeptHalf) {
  // After 198 characters one more fits, but the pair needs two. Keeping the lead byte alone would
  // fill the line to 199 and leave half a character, so both bytes are dropped.
  Print("\n" + std::string(198, 'a') + Utf8ToCp932("日") + "\n");
  EXPECT_EQ("\n" + std::string(198, 'a') + "\n", RingText());
}

TEST_F(History, WrapDropsWholeOldestLines) {
  // 300 lines of 100 bytes: far more than the ring holds.
  InCore([] {
    for (int i = 0; i < 300; ++i) {
      // Four digits, 95 digits and the newline make 100 bytes, plus one for the zero. With equal
      // lines, a ring length divisible by 100 shows that no line was cut.
      char line[101];
      std::snprintf(line, sizeof line, "%04d%095d\n", i, 0);
      ConPutString(line);
    }
  });
  u32 length = OutputHistoryLength();
  EXPECT_LE(length, OutputHistorySize);
  // Dropping lines must not throw away more than needed: the ring stays within 200 bytes, or two
  // lines, of being full.
  EXPECT_GT(length, OutputHistorySize - 200);
  std::string text = RingText();
  // The oldest byte starts a whole line and the newest line is there.
  EXPECT_EQ(0u, (text.size()) % 100);
  EXPECT_EQ("0299", text.substr(text.size() - 100, 4));
  EXPECT_EQ(CountRingNewlines(), OutputHistory.lineCount);
  EXPECT_EQ(length / 100, OutputHistory.lineCount);
}

TEST_F(History, BackspaceStopsAtTheOldestByte) {
  Print("ab\n");
  // Three bytes are in the ring, so the first three backspaces empty it and the other seven must
  // change nothing. The print that follows shows that the positions are still sound.
  InCore([] {
    for (int i = 0; i < 10; ++i) ConPutChar('\b');
  });
  EXPECT_EQ(0u, OutputHistoryLength());
  EXPECT_EQ(0u, OutputHistory.lineCount);  // never below zero
  Print("cd\n");
  EXPECT_EQ("cd\n", RingText());
  EXPECT_EQ(1u, OutputHistory.lineCount);
}

TEST_F(History, BackspaceAfterAWrapStaysInsideTheRing) {
  InCore([] {
    for (int i = 0; i < 200; ++i) ConPutString("0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789\n");
  });
  // Taken before the backspaces, since the length shrinks while they run. The fifty extra ones
  // meet an empty ring.
  u32 length = OutputHistoryLength();
  InCore([length] {
    for (u32 i = 0; i < length + 50; ++i) ConPutChar('\b');
  });
  EXPECT_EQ(0u, OutputHistoryLength());
  EXPECT_EQ(0u, OutputHistory.lineCount);
}

TEST_F(History, LineScrollMovesOneLineAndReportsIt) {
  PrintLines(0, 60);
  int bottom = ScreenRows - 1;
  EXPECT_EQ("", driver.Row(bottom));  // the empty line after the last newline
  EXPECT_EQ("line 59", driver.Row(bottom - 1));

  // ScrollFeedback reports whether the view moved: a scroll that moves sets bit 0, giving 0x8001,
  // and one that cannot move leaves 0x8000. It is set again before each scroll so that an earlier
  // result does not count.
  ScrollFeedback = 0x8000;
  InCore([] { ScrollCommandArea(ScrollLineUp); });
  EXPECT_EQ(0x8001, ScrollFeedback);
  EXPECT_EQ("line 59", driver.Row(bottom));
  EXPECT_EQ("line 58", driver.Row(bottom - 1));

  ScrollFeedback = 0x8000;
  InCore([] { ScrollCommandArea(ScrollLineDown); });
  EXPECT_EQ(0x8001, ScrollFeedback);
  EXPECT_EQ("", driver.Row(bottom));
  EXPECT_EQ("line 59", driver.Row(bottom - 1));

  ScrollFeedback = 0x8000;
  // Starts as true, so the false expected below has to come from the call.
  bool moved = true;
  InCore([&] { moved = ScrollCommandArea(ScrollLineDown); });  // already at the bottom
  EXPECT_FALSE(moved);
  EXPECT_EQ(0x8000, ScrollFeedback);
}

TEST_F(History, PagesTopAndBottom) {
  PrintLines(0, 100);
  int bottom = ScreenRows - 1;
  int top = AreaSlots[AreaCommand].top;
  // A page is one row less than the area, so one line stays visible across the step.
  int page = AreaHeight() - 1;

  InCore([] { ScrollCommandArea(ScrollPageUp); });
  EXPECT_EQ("line " + std::to_string(100 - page), driver.Row(bottom));

  InCore([] { ScrollCommandArea(ScrollTop); });
  EXPECT_EQ("line 0", driver.Row(top));
  EXPECT_EQ("line 1", driver.Row(top + 1));
  bool moved = true;
  InCore([&] { moved = ScrollCommandArea(ScrollLineUp); });
  EXPECT_FALSE(moved);
  EXPECT_EQ("line 0", driver.Row(top));

  InCore([] { ScrollCommandArea(ScrollPageDown); });
  EXPECT_EQ("line " + std::to_string(page), driver.Row(top));

  InCore([] { ScrollCommandArea(ScrollBottom); });
  EXPECT_EQ("line 99", driver.Row(bottom - 1));
  EXPECT_FALSE(OutputHistory.notAtBottom);
}

TEST_F(History, NewOutputReturnsTheViewToTheBottom) {
  PrintLines(0, 60);
  int bottom = ScreenRows - 1;
  InCore([] { ScrollCommandArea(ScrollPageUp); });
  ASSERT_TRUE(OutputHistory.notAtBottom);
  Print("new");
  EXPECT_FALSE(OutputHistory.notAtBottom);
  EXPECT_EQ("new", driver.Row(bottom));
  EXPECT_EQ("line 59", driver.Row(bottom - 1));
}

TEST_F(History, ScrollRequestsFromTheFrontEnd) {
  PrintLines(0, 60);
  int bottom = ScreenRows - 1;
  ScrollFeedback = 0x8000;
  // No sender is given here, and the scroll acts on the command area.
  driver.SendInternal(0x8004);  // line up
  EXPECT_EQ(0x8001, ScrollFeedback);
  EXPECT_EQ("line 59", driver.Row(bottom));
  driver.SendInternal(0x8005);  // top
  EXPECT_EQ("line 0", driver.Row(AreaSlots[AreaCommand].top));
  driver.SendInternal(0x8006);  // bottom
  EXPECT_EQ("line 59", driver.Row(bottom - 1));
  EXPECT_EQ(0, KeySlots.keyCode);  // the internal command was taken
}

TEST_F(History, ShortHistoryDoesNotScrollPastItsStart) {
  Print("only\n");
  bool moved = false;
  InCore([&] { moved = ScrollCommandArea(ScrollTop); });
  EXPECT_FALSE(moved);
  InCore([&] { moved = ScrollCommandArea(ScrollPageUp); });
  EXPECT_FALSE(moved);
  InCore([&] { moved = ScrollCommandArea(ScrollLineUp); });
  EXPECT_FALSE(moved);
  // The '>' is on the screen but not in the ring, which was emptied after the prompt was written.
  // A redraw from the history would show "only" without it, so its presence proves that the
  // refused scrolls left the screen alone.
  EXPECT_EQ(">only", driver.Row(ScreenRows - 2));  // the screen was not redrawn
}

// Strings go to the command area in runs of plain characters where they
// can: the screen, its attributes, the cursor, the ring, the log and the
// transcript end up as when every byte is written alone.
std::string LoggedBytes;
// Stands in for the log writer and collects the bytes as they arrive. It appends by count, so a
// zero byte would be kept too.
void LogToString(u16, const u8* bytes, u32 count) { LoggedBytes.append(reinterpret_cast<const char*>(bytes), count); }

// All that a string can leave behind in the console, taken after it was written. The defaulted
// comparison covers each member, so a field added here is compared without further work.
struct ConsoleSnapshot {
  std::vector<std::string> rows;
  std::string attributes, ring, log, transcript;
  int column = 0, row = 0;
  u8 last = 0;
  bool operator==(const ConsoleSnapshot&) const = default;
};

// Starts a driver of its own, so the two ways of writing begin from the same state. The prefix in
// before goes out byte by byte in both; it can leave something pending, such as a lead byte, for
// text to continue. Just text is written differently, as whole says.
ConsoleSnapshot WriteThenLook(const std::string& before, const std::string& text, bool whole) {
  HeadlessDriver driver;
  EXPECT_TRUE(driver.Start(""));
  driver.TypeLine("");
  LoggedBytes.clear();
  driver.RunInCore([&] {
    ResetOutputHistory();
    // The log handle and writer outlive this driver, so both are saved here and put back once the
    // text is written.
    const u16 savedHandle = OutputLogHandle;
    auto savedWriter = OutputLogWriter;
    OutputLogHandle = 1;
    OutputLogWriter = LogToString;
    for (char c : before) ConPutChar(static_cast<u8>(c));
    if (whole)
      ConPutString(text.c_str());
    else
      for (char c : text) ConPutChar(static_cast<u8>(c));
    OutputLogHandle = savedHandle;
    OutputLogWriter = savedWriter;
  });
  ConsoleSnapshot s;
  s.rows = driver.CommandAreaRows();
  // Takes the attributes cell by cell from the command area's first row to the screen's last, so a
  // colour difference is caught even where the characters agree.
  for (int row = AreaSlots[AreaCommand].top; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) s.attributes += static_cast<char>(driver.Attribute(column, row));
  s.ring = RingText();
  s.log = LoggedBytes;
  s.transcript = driver.Transcript();
  s.column = driver.CursorColumn();
  s.row = driver.CursorRow();
  s.last = LastOutputChar;
  return s;
}

TEST(HistoryRuns, AStringInRunsLeavesWhatItsBytesOneByOneLeave) {
  const std::string wide(ScreenMaxColumns + 30, 'w');
  // The cases sit where a run of plain characters has to end or may not begin. After the lead byte
  // 0x83, the 0x40 belongs to the pair although it is '@' on its own. The literals are split after
  // such escapes because a hexadecimal escape would otherwise take in the following "bc" or "cd"
  // as digits.
  const struct {
    const char* what;
    std::string before, text;
  } cases[] = {
      {"plain lines", "", "abc def\nghi\n"},
      {"tabs and CR between runs", "", "ab\tcd\r  xy\n"},
      {"a run up to and past the last column", "", wide + "\nnext"},
      {"a run that starts near the last column", std::string(ScreenMaxColumns - 3, '.'), "abcdef\n"},
      {"a trail byte in the ASCII range after a lead", "\x83", "\x40" "bc\n"},
      {"double-byte text between runs", "", "ab\x83\x65\x83\x58" "cd\n"},
      {"a colour selection pending", "\xFF", "3abc\xFE" "def\n"},
      {"a backspace after a run", "", "abcd\b\bX\n"},
      {"a disassembly line with its tab", "", "00100008 1A5C        ADD\t-4,r3\n"},
      {"tabs on and off the stops, one after another", "", "\tab\t\tabcdefg\tx\t\n"},
      {"a tab that would reach the last column", std::string(ScreenMaxColumns - 12, '.'), "ab\tcd\tef\tgh\n"},
      {"a backspace after a tab", "", "ab\tc\b\b\bX\n"},
  };
  for (const auto& c : cases) {
    const ConsoleSnapshot whole = WriteThenLook(c.before, c.text, true);
    const ConsoleSnapshot bytes = WriteThenLook(c.before, c.text, false);
    EXPECT_TRUE(whole == bytes) << c.what << "\n" << whole.transcript << "\n--\n" << bytes.transcript;
    // Two empty results would compare equal as well, so this makes sure that something was really
    // written.
    EXPECT_FALSE(whole.ring.empty()) << c.what;
  }
}

}  // namespace
