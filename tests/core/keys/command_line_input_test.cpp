// Typing at the prompt through the headless driver.
#include <gtest/gtest.h>

#include "core/runtime/parse.h"
#include "batch/headless_driver.h"

namespace {

// Types at the prompt and compares what the command area shows with what CommandLine holds once
// Enter has ended the line. The newest row is the last one, so finished lines are looked up from
// the end. Keys go in as code page 932 bytes, while the rows read back are compared as UTF-8.
const std::string kCommandError = " コマンド エラー";

TEST(CommandLineInput, TypedLinesAppearAfterThePrompt) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  std::vector<std::string> rows = driver.CommandAreaRows();
  EXPECT_EQ(">", rows.back());
  EXPECT_EQ("", rows[rows.size() - 2]);
  EXPECT_EQ("KESTRAM 0.1.0 Copyright", rows[rows.size() - 3]);

  // Comment lines: the executor prints nothing for them.
  driver.TypeText("*abx\bc");
  EXPECT_EQ(">*abc", driver.CommandAreaRows().back());
  driver.SendKey(13);
  EXPECT_STREQ("*abc", CommandLine);
  driver.TypeLine(Utf8ToCp932("*表示 日本"));
  rows = driver.CommandAreaRows();
  EXPECT_EQ(">", rows.back());
  EXPECT_EQ(">*表示 日本", rows[rows.size() - 2]);
  EXPECT_EQ(">*abc", rows[rows.size() - 3]);
  EXPECT_EQ(Utf8ToCp932("*表示 日本"), CommandLine);
  // A line that is no command is followed by the command error.
  driver.TypeLine("zzz");
  rows = driver.CommandAreaRows();
  EXPECT_EQ(">", rows.back());
  EXPECT_EQ(kCommandError, rows[rows.size() - 2]);
  EXPECT_EQ(">zzz", rows[rows.size() - 3]);
}

TEST(CommandLineInput, BackspaceStopsAtThePromptAndErasesWholeCharacters) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  // The first backspace takes the 'a'; the other three meet an empty line and must leave the
  // prompt standing.
  driver.TypeText("a\b\b\b\bz");
  EXPECT_EQ(">z", driver.CommandAreaRows().back());
  // 本 is two bytes in code page 932, and one backspace has to take both.
  driver.TypeText(Utf8ToCp932("日本") + "\b");
  EXPECT_EQ(">z日", driver.CommandAreaRows().back());
  driver.SendKey(13);
  EXPECT_EQ(Utf8ToCp932("z日"), CommandLine);
}

TEST(CommandLineInput, CommandAreaFollowsTheWindowGeometry) {
  HeadlessDriver driver;
  HeadlessGeometry geometry;
  geometry.codeRows = 30;
  geometry.commandRows = 6;
  ASSERT_TRUE(driver.Start("", "", geometry));
  for (int i = 0; i < 10; ++i) driver.TypeLine("*line" + std::to_string(i));
  std::vector<std::string> rows = driver.CommandAreaRows();
  ASSERT_EQ(6u, rows.size());
  // Ten lines were typed and the new prompt takes row 5, which leaves rows 0 to 4 for line5 to
  // line9.
  EXPECT_EQ(">*line9", rows[4]);
  EXPECT_EQ(">*line5", rows[0]);
  EXPECT_EQ("", driver.Row(29));  // the code area is untouched
}

}  // namespace
