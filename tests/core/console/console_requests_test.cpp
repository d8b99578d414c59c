// The console requests through the headless driver against the simulated
// target: scrolling and the thumbs of both areas, clicks in the code area,
// the Break window's commands, jumps from window lines, the printed text,
// refused watches, and the trace-text sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/console/console_output.h"
#include "core/console/output_history.h"
#include "core/console/trace_text.h"
#include "core/run/break_window_commands.h"
#include "core/runtime/core_status.h"
#include "core/target/memory_map.h"
#include "tests/support/run_test_support.h"

namespace {

using runtest::B;

// Adds to the run fixture a program loaded at B and a code area already showing disassembly, so
// that CodeRowValue has rows to click and scroll. The request log is cleared last, which makes the
// counts in a test start from its own actions.
class ConsoleRequests : public runtest::RunCore {
 protected:
  void SetUp() override {
    runtest::RunCore::SetUp();
    LoadHandProgram(B);
    Command("U FF8000");
    driver.requests.clear();
  }
  // Adds one for each logged request with this code, since the comparison yields 0 or 1. The count
  // covers what was raised since the log was last cleared.
  int Count(u16 code) {
    int n = 0;
    for (const auto& r : driver.requests) n += r.code == code;
    return n;
  }
  // Sends a Break window command the way the core takes it: action and row are packed into one
  // word, the word is placed in the shared parameter block, and 0x8300 tells the core to read it.
  // The "::" is needed because this method hides the packing function of the same name. Rows count
  // from 1, so row 2 is BreakTable[1]. The log is cleared first, so Count afterwards covers this
  // command alone.
  void BreakRowCommand(u16 action, u16 row) {
    driver.requests.clear();
    *reinterpret_cast<u16*>(CoreRequestBlock.params.bytes) = ::BreakRowCommand(action, row);
    driver.SendInternal(0x8300);
  }
  // Reads the same word back after the command. A toggle leaves 0 there, while a query leaves the
  // row number it was asked about.
  u16 ParameterWord() { return *reinterpret_cast<u16*>(CoreRequestBlock.params.bytes); }
  // The position travels in MouseColumn and MouseRow, not in the message, so both must be set
  // before the send. The sender stays 12 even for a click below the code area; there the row
  // decides what the click does.
  void Click(int column, int row, u16 code = 0x8010) {
    MouseColumn = static_cast<u16>(column);
    MouseRow = static_cast<u16>(row);
    driver.SendInternal(code, 0, 12);
  }
};

// The code area's thumb: a position in per mille into the MAP range that
// holds the view, on a word boundary, never closer than 48 bytes to its end.
TEST_F(ConsoleRequests, CodeThumbPositionsTheViewInItsMapRange) {
  struct Case {
    u16 permille;
    u32 address;
  };
  // The range runs from FF8000 for 0x8000 bytes, so 500 per mille is 0x4000 bytes in, at FFC000.
  // 999 would be 32735 bytes, or 0x7FDF, which lies beyond the last allowed start 0x7FD0 (0x8000
  // less 48). It therefore ends at FFFFD0, the same as 1000.
  const Case cases[] = {{0, 0xFF8000}, {500, 0xFFC000}, {1000, 0xFFFFD0}, {999, 0xFFFFD0}, {3, 0xFF8060}};
  for (const Case& c : cases) {
    // The range is chosen by where the view stands now, so each case starts again from an address
    // inside it.
    CodeViewAddress = B;
    driver.SendInternal(0x8007, c.permille, 12);
    EXPECT_EQ(c.address, CodeViewAddress) << c.permille;
    EXPECT_EQ(c.address, CodeRowValue[CodeAreaFirstRow()]) << "the area is drawn from the new address";
  }
}

TEST_F(ConsoleRequests, CodeThumbOutsideEveryRangeOnlyRecordsTheFault) {
  CodeViewAddress = 0x800000;  // between the two MAP ranges
  // Cleared first, so that the fault found below must come from this request.
  MemoryFault = 0;
  driver.SendInternal(0x8007, 500, 12);
  EXPECT_EQ(0x800000u, CodeViewAddress);
  EXPECT_EQ(MemoryFaultUnmapped, MemoryFault);
}

// The scroll commands act on the sender's area and leave the keys' area
// and the code view's cursor row as they were.
TEST_F(ConsoleRequests, ScrollingTheCodeWindowKeepsFocusAndCursorRow) {
  // Both values are set to something known, since the checks after the scroll compare against
  // exactly these.
  CodeViewFocus = 0;
  CodeViewCursorRow = 3;
  const u32 first = CodeRowValue[CodeAreaFirstRow()];
  driver.SendInternal(0x8002, 0, 12);  // line down
  EXPECT_NE(first, CodeRowValue[CodeAreaFirstRow()]);
  EXPECT_EQ(0, CodeViewFocus);
  EXPECT_EQ(3, CodeViewCursorRow);
  driver.SendInternal(0x8004, 0, 12);  // line up
  EXPECT_EQ(first, CodeRowValue[CodeAreaFirstRow()]);
}

TEST_F(ConsoleRequests, CommandAreaThumbAndScrollThumbs) {
  // Each command leaves its own line and an answer in the history, so 150 of them give more than
  // 300 lines. That is far more than the area shows, so the thumb has a distance to travel.
  for (int i = 0; i < 150; ++i) Command("? " + std::to_string(i));
  const u32 lines = CommandHistoryLines();
  ASSERT_GT(lines, 300u);
  driver.SendInternal(0x8007, 0, 11);
  const int height = AreaSlots[AreaCommand].bottom - AreaSlots[AreaCommand].top;
  // History lines count from 0. With the first line at the top of the area, the bottom row shows
  // line height - 1.
  EXPECT_EQ(static_cast<u32>(height - 1), CommandViewBottomLine()) << "the first screenful";
  EXPECT_TRUE(OutputHistory.notAtBottom);

  driver.requests.clear();
  // This message asks for the thumb positions and raises two requests. The second, at index 1,
  // belongs to the command window, as its commandWindow field confirms.
  driver.SendInternal(0x8009, 0, 11);
  ASSERT_EQ(2, Count(RequestScrollPosition));
  EXPECT_EQ(0u, driver.requests[1].params.scrollPosition.position) << "the command thumb at the top";
  EXPECT_EQ(1u, driver.requests[1].params.scrollPosition.commandWindow);

  driver.SendInternal(0x8007, 1000, 11);
  EXPECT_FALSE(OutputHistory.notAtBottom);
  EXPECT_EQ(lines - 1, CommandViewBottomLine());
  driver.requests.clear();
  driver.SendInternal(0x8009, 0, 11);
  ASSERT_EQ(2, Count(RequestScrollPosition));
  EXPECT_EQ(1000u, driver.requests[1].params.scrollPosition.position);
}

TEST_F(ConsoleRequests, ClickInTheBreakMarginTogglesTheRowsBreakPoint) {
  // CodeRowValue is indexed by screen row, so the same number serves for the address, the click
  // and the attribute check.
  const int row = 3;
  const u32 address = CodeRowValue[row];
  Click(2, row);
  EXPECT_EQ(1, CodeViewFocus) << "the keys go to the code area";
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(address, BreakTable[0].address);
  EXPECT_EQ(kBreakRowAttribute, driver.Attribute(5, row)) << "the break fill";
  EXPECT_EQ(1, Count(RequestRefreshBreak));
  // A second click in the margin removes the break point from the table. The Break window's toggle
  // differs: it keeps the entry and flips bit 0 of its state.
  Click(2, row);
  EXPECT_EQ(0, BreakCount);
}

TEST_F(ConsoleRequests, ClickElsewhereMovesTheCursorAndAClickBelowGivesKeysBack) {
  Click(20, 5);
  EXPECT_EQ(5, CodeViewCursorRow);
  EXPECT_EQ(1, CodeViewFocus);
  EXPECT_EQ(0, BreakCount);
  Click(20, CodeAreaLastRow() + 2);  // the command area
  EXPECT_EQ(0, CodeViewFocus);
}

TEST_F(ConsoleRequests, ClickOnABreakWhileRunningIsRefused) {
  StartEndlessRun();
  Click(2, 3);
  EXPECT_EQ(0, BreakCount);
  // The run is still going at this point and has to be ended before the fixture is torn down.
  EndEndlessRun();
}

TEST_F(ConsoleRequests, BreakWindowToggleDeleteQueryAndClear) {
  Command("BP FF8006");
  Command("BP FF8010");
  ASSERT_EQ(2, BreakCount);

  // Row 2 is BreakTable[1]. Bit 0 of state says whether the break point is active: the first
  // toggle clears it, and the second sets it again.
  BreakRowCommand(BreakRowToggle, 2);
  EXPECT_EQ(0, BreakTable[1].state & 1);
  EXPECT_EQ(1, Count(RequestRefreshBreak));
  EXPECT_EQ(0, ParameterWord()) << "the word is cleared when read";
  BreakRowCommand(BreakRowToggle, 2);
  EXPECT_EQ(1, BreakTable[1].state & 1);

  BreakRowCommand(BreakRowQuery, 1);
  EXPECT_EQ(1, ParameterWord());
  EXPECT_EQ(1, Count(RequestRefreshBreak)) << "a query only refreshes";
  EXPECT_EQ(2, BreakCount);
  // a query names no row of its own: an access break's query (3) refreshes
  // even where the list has no third row
  BreakRowCommand(BreakRowQuery, 3);
  EXPECT_EQ(3, ParameterWord());
  EXPECT_EQ(1, Count(RequestRefreshBreak));

  // Deleting row 1 closes the gap: FF8010 moves from index 1 to index 0, so row numbers taken
  // before a delete no longer fit afterwards.
  BreakRowCommand(BreakRowDelete, 1);
  ASSERT_EQ(1, BreakCount);
  EXPECT_EQ(0xFF8010u, BreakTable[0].address);

  BreakRowCommand(BreakRowToggle, 5);  // no such row
  EXPECT_EQ(0, Count(RequestRefreshBreak));
  EXPECT_EQ(1, BreakTable[0].state & 1);

  BreakRowCommand(BreakRowClearAll, 0);
  EXPECT_EQ(0, BreakCount);
  EXPECT_EQ(1, Count(RequestRefreshBreak));
}

// A disabled break point no longer stops the target.
TEST_F(ConsoleRequests, ToggledOffBreakPointDoesNotStopARun) {
  LoadHandProgram(B);
  Command("BP FF8006");
  BreakRowCommand(BreakRowToggle, 1);
  // The run passes FF8006 on its way to FF8008. Were the break point still active, ProgramCounter
  // would stay at FF8006.
  Command("G FF8008");
  EXPECT_EQ(0xFF8008u, ProgramCounter);
}

TEST_F(ConsoleRequests, JumpToTheAddressOfAWindowLine) {
  struct Case {
    std::string line;
    u32 address;  // 0: no jump
  };
  // The address is read from a fixed place, after a colon in column 20 counted from 1. Reading
  // stops at the blank after the digits, so " r10" plays no part. A line that is too short, or has
  // no colon in that column, must leave the view at B.
  const Case cases[] = {
      {"  _counter         : 000010A0", 0x10A0},
      {"  register window  : FF8010 r10", 0xFF8010},
      {"  too short", 0},
      {"  no colon at 20     000010A0", 0},
  };
  for (const Case& c : cases) {
    CodeViewAddress = B;
    // strncpy fills the rest of the buffer with zeros, so nothing of a longer earlier case remains
    // behind a shorter one.
    std::strncpy(CommandText, c.line.c_str(), sizeof CommandText - 1);
    driver.SendInternal(0x8400);
    EXPECT_EQ(c.address ? c.address : B, CodeViewAddress) << c.line;
    EXPECT_EQ(c.line, std::string(CommandText)) << "the shared text is left alone";
    if (c.address) {
      EXPECT_EQ(1, CodeViewMode);
      EXPECT_EQ(c.address, CodeRowValue[CodeAreaFirstRow()]);
    }
  }
}

TEST_F(ConsoleRequests, PrintedTextReplacesTheCommandRowAndANewPromptFollows) {
  // The text is typed but not entered, so a half-edited line is on the command row when the
  // printed text arrives.
  driver.TypeText("abc");
  std::strcpy(SharedTextBuffer, "R PC");
  driver.SendInternal(0x8102);
  const std::vector<std::string> rows = driver.CommandAreaRows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ("R PC", rows[rows.size() - 2]);
  EXPECT_EQ(">abc", rows.back()) << "the line being edited follows the new prompt";
  driver.SendKey(13);
  const std::vector<std::string> after = driver.CommandAreaRows();
  EXPECT_NE(after.end(), std::find(after.begin(), after.end(), ">abc")) << "the edited line is entered after the text";
}

TEST_F(ConsoleRequests, RefusedWatchShowsItsStatus) {
  std::strcpy(SharedTextBuffer, "counter");
  // Status texts from before the request are dropped, so the last one found must come from the
  // refused watch.
  driver.statusTexts.clear();
  driver.SendInternal(0x8101);
  driver.Heartbeat();
  ASSERT_FALSE(driver.statusTexts.empty());
  EXPECT_EQ("ｳｫｯﾁ登録できません", driver.statusTexts.back());
}

TEST(TraceText, SinkSplitsLinesExpandsTabsAndStaysInItsBuffer) {
  struct Case {
    std::string input;
    u32 size;
    std::vector<std::string> lines;
  };
  // Tabs go to the next multiple of 8: after "ab" that is six blanks, after "12345678" a full
  // eight. Carriage returns and empty lines leave nothing behind. With 9 bytes, "abcdef" and its
  // zero take 7, and the second line is dropped whole instead of being cut to the 2 bytes left.
  const Case cases[] = {
      {"ab\tc\n", 64, {"ab      c"}},
      {"\n\r\nx\r\n\ny\n", 64, {"x", "y"}},
      {"12345678\tz\n", 64, {"12345678        z"}},
      {"abcdef\nghijkl\n", 9, {"abcdef"}},  // the second line does not fit
  };
  for (const Case& c : cases) {
    // Four bytes more than the sink is told about. They keep their '#' as long as it stays within
    // c.size.
    std::vector<char> buffer(c.size + 4, '#');
    BeginTraceText(buffer.data(), c.size);
    for (char ch : c.input) ConPutChar(static_cast<u8>(ch));
    const u32 lines = EndTraceText();
    EXPECT_EQ(c.lines.size(), lines) << c.input;
    const char* p = buffer.data();
    for (const std::string& line : c.lines) {
      EXPECT_EQ(line, std::string(p)) << c.input;
      // The lines lie one after another, each closed by a zero, so the next begins one byte past
      // the text.
      p += line.size() + 1;
    }
    EXPECT_EQ('#', buffer[c.size]) << "nothing written beyond the buffer";
    // Ending the capture must also take the hook away, or later console output would still go to
    // this buffer, which is freed at the end of the loop body.
    EXPECT_EQ(nullptr, CaptureHook);
  }
}

}  // namespace
