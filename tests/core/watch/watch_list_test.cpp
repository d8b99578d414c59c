// The console watch list: "W" with memory and "?" expression watches, its
// refusals, "Y" and the renumbering, the watch lines in and out of scope
// and while the target runs, and the deletes of "INIT" and a program load.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/source_view.h"
#include "core/console/text_screen.h"
#include "core/events/realtime_monitor.h"
#include "core/keys/cursor_inspect_watch.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/run_state.h"
#include "debuginfo/source/source_reader.h"
#include "core/watch/display_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "tests/core/watch/watch_fixture.h"

namespace {
using watchtest::WatchProgram;

const char* const kBadData = "\n データ指定が誤りです";
const char* const kBadAddress = "\n アドレス指定が誤りです";
const char* const kDuplicate = "\n ウォッチ指定が重複しています";
const char* const kFull = "\n ウォッチの設定ができません";
const char* const kNoSuchSetting = "\n 指定された設定がありません";
const char* const kRunning = "\n ターゲット実行中は使用できません";

std::string Line(int n, u32 size = DisplayLineWidth) {
  char text[DisplayLineWidth];
  PrintWatchLine(text, size, n);
  return Cp932ToUtf8(text);
}

TEST_F(WatchProgram, WatchLinesShowTypeNameAndValueOrTheDumpLine) {
  const struct {
    const char* command;
    const char* line;
  } cases[] = {
      {"W ?counter", " 1| (int )counter = 3 (0x3)"},
      {"W ? g_short ", " 2| (short )g_short = -1 (0xffff)"},
      {"W ?g_pair.in.y", " 3| (int )g_pair.in.y = 7 (0x7)"},
      {"WD FF8008", " 4| 00FF8008  00000001  count_a"},
      {"WW FF8014,,2", " 5| 00FF8014  000A  0000  g_pair"},
  };
  for (const auto& c : cases) EXPECT_EQ("", Run(c.command)) << c.command;
  ASSERT_EQ(5, WatchCount);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(cases[n].line, Line(n)) << cases[n].command;
  EXPECT_EQ("", Line(5));
  // A line stops at its buffer.
  EXPECT_EQ(" 1| (int )count", Line(0, 16));
  // Adding asks the front end to show the Watch window and refresh.
  EXPECT_EQ(RequestWatch, driver.requests[driver.requests.size() - 2].code);
  EXPECT_EQ(RequestRefreshAll, driver.requests.back().code);
}

TEST_F(WatchProgram, OutOfScopeShowsTheStoredTypeAndRunningShowsDashes) {
  RunToLine(40);
  EXPECT_EQ("", Run("W ?local"));
  EXPECT_EQ("", Run("WD FF8000"));
  EXPECT_EQ(" 1| (int )local = 14 (0xe)", Line(0));
  RunToLine(57);
  EXPECT_EQ(" 1| (int )local = ????", Line(0));
  char text[DisplayLineWidth];
  EXPECT_EQ(0, PrintWatchLine(text, sizeof text, 0));
  // Running: expressions show dashes, memory watches their dump line; the
  // list refuses changes.
  Run("G");
  ASSERT_TRUE(TargetRunning());
  EXPECT_EQ(" 1| ----------", Line(0));
  EXPECT_EQ(0u, Line(1).find(" 2| 00FF8000  "));
  EXPECT_EQ(kRunning, Run("W ?counter"));
  EXPECT_EQ(kRunning, Run("Y 1"));
  EXPECT_EQ(2, WatchCount);
  // Without real-time refresh the Watch window shows the message alone.
  RealtimeRefreshTicks = 0;
  EXPECT_EQ(1, RefreshWatchLines());
  EXPECT_EQ("ターゲット実行中は使用できません", WatchLine(0));
  EndEndlessRun();
  ASSERT_FALSE(TargetRunning());
}

TEST_F(WatchProgram, RefusalsReportTheirMessagesAndLeaveTheListAlone) {
  EXPECT_EQ("", Run("W ?counter"));
  EXPECT_EQ("", Run("W 100"));
  const struct {
    std::string command;
    const char* message;
  } cases[] = {
      {"W ?nosuch", kBadData},
      {"W ?1 + 2", kBadData},  // no variable
      {"W ?", kBadData},
      {"W ?counter", kDuplicate},
      {"W ? counter ", kDuplicate},
      {"W 100", kDuplicate},
      {"W zz", kBadAddress},
      {"WT 100", "\n コマンドのフォーマットが不正です"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.message, Run(c.command)) << c.command;
  EXPECT_EQ(2, WatchCount);
  // A text longer than a line's expression is refused, not cut.
  const std::string longText = "counter+" + std::string(300, '0');
  int refused = 0;
  driver.RunInCore([&] { refused = AddWatch(WatchFromText, longText.c_str()); });
  EXPECT_EQ(1, refused);
  EXPECT_EQ(2, WatchCount);
  // The same range in another format is another watch.
  EXPECT_EQ("", Run("W 100,,2"));
  EXPECT_EQ(3, WatchCount);
}

TEST_F(WatchProgram, TheSeventeenthWatchIsRefusedUntilOneIsDeleted) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ("", Run("W " + std::to_string(100 + i)));
  EXPECT_EQ(kFull, Run("W ?counter"));
  EXPECT_EQ(16, WatchCount);
  EXPECT_EQ("", Run("Y 3"));
  EXPECT_EQ(15, WatchCount);
  EXPECT_EQ(0x103u, WatchTable[2].address);  // the entries below moved up
  EXPECT_EQ("", Run("W ?counter"));
  EXPECT_EQ("16| (int )counter = 3 (0x3)", Line(15));
}

TEST_F(WatchProgram, DeletingRenumbersTheEntriesAndBadNumbersDeleteNothing) {
  for (const char* c : {"W ?counter", "W ?count_a", "W ?count_b"}) EXPECT_EQ("", Run(c));
  EXPECT_EQ(kNoSuchSetting, Run("Y 1,4"));
  EXPECT_EQ(kNoSuchSetting, Run("Y 0"));
  EXPECT_EQ(kNoSuchSetting, Run("Y x"));
  EXPECT_EQ(3, WatchCount);
  EXPECT_EQ("", Run("Y 1,3"));
  ASSERT_EQ(1, WatchCount);
  EXPECT_EQ(" 1| (int )count_a = 1 (0x1)", Line(0));
  EXPECT_EQ("", Run("Y *"));
  EXPECT_EQ(0, WatchCount);
  EXPECT_EQ("", Run("Y 1"));  // nothing to delete, nothing said
}

TEST_F(WatchProgram, InitAndAProgramLoadDeleteEveryWatch) {
  EXPECT_EQ("", Run("W ?counter"));
  EXPECT_EQ("", Run("W 100"));
  Run("L watch.elf");
  ASSERT_EQ(0u, LoadResult);
  EXPECT_EQ(0, WatchCount);
  EXPECT_EQ("", Run("W 100"));
  Run("INIT");
  EXPECT_EQ(0, WatchCount);
}

TEST_F(WatchProgram, TheFrontEndsAddWatchRequestTakesTheSharedText) {
  std::strcpy(SharedTextBuffer, "g_pair.b");
  driver.SendInternal(0x8101);
  ASSERT_EQ(1, WatchCount);
  EXPECT_EQ(" 1| (int )g_pair.b = 5 (0x5)", Line(0));
  driver.statusTexts.clear();
  driver.SendInternal(0x8101);  // a duplicate: refused with the status
  EXPECT_EQ(1, WatchCount);
  driver.Heartbeat(2);
  EXPECT_NE(driver.statusTexts.end(),
            std::find(driver.statusTexts.begin(), driver.statusTexts.end(), "ｳｫｯﾁ登録できません"));
}

}  // namespace

namespace {
// The code view's keys take the expression under the cursor: on "g_pair"
// of "counter += Outer(&g_pair);" the watch is "g_pair" and the inspect
// request carries it; on a blank both are refused.
TEST_F(WatchProgram, TheCodeViewsKeysTakeTheExpressionUnderTheCursor) {
  std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/watch/watch.c",
                             directory_ + "/watch.c");
  ResetSourceReader();  // the load found no source yet
  Run("V watch.c:56");
  ASSERT_EQ(2, CodeViewMode);
  ASSERT_EQ(56u, SourceRowLine(CodeAreaFirstRow()));
  CodeViewCursorRow = CodeAreaFirstRow();
  CodeViewCursorColumn = 5 + 22;  // the 'g' of "g_pair"
  driver.RunInCore([] { WatchUnderCursor(); });
  ASSERT_EQ(1, WatchCount);
  ASSERT_EQ(1, RefreshWatchLines());
  char line[256];
  GetWatchLine(line, sizeof line, 0x8000);
  EXPECT_STREQ("g_pair", line);
  driver.requests.clear();
  driver.RunInCore([] { InspectUnderCursor(); });
  const auto inspect = std::find_if(driver.requests.begin(), driver.requests.end(),
                                    [](const HeadlessDriver::Request& r) { return r.code == RequestInspect; });
  ASSERT_NE(driver.requests.end(), inspect);
  EXPECT_STREQ("g_pair", inspect->params.inspect.expression);
  CodeViewCursorColumn = 5;  // the blanks before "counter"
  driver.RunInCore([] { WatchUnderCursor(); });
  EXPECT_EQ(1, WatchCount);
}
}  // namespace
