// Command files ("<" and "init.mcr"): lines typed from a file, its end,
// Ctrl+Z, over-long lines and failures.
#include <gtest/gtest.h>

#include "core/command_file_input.h"
#include "core/macro_store.h"
#include "tests/core/macro_test_support.h"

namespace {

using CommandFile = MacroTest;

TEST_F(CommandFile, LinesRunAsTyped) {
  WriteFileBytes(dir.File("Cmds.TXT"), "SALL\r\nPF 'one'\nPF 'two'\r\n{MAC\r\nPF 'mac&d',%0\r\n}\r\nMAC 5\r\n");
  std::string out = Run("<cmds.txt");
  EXPECT_NE(std::string::npos, out.find("one")) << out;
  EXPECT_NE(std::string::npos, out.find("two")) << out;  // a LF alone ends a line
  EXPECT_NE(std::string::npos, out.find("mac5")) << out;
  EXPECT_GE(FindMacroIndex("MAC"), 0);
  EXPECT_FALSE(CommandFileIsOpen());
}

TEST_F(CommandFile, CtrlZEndsTheFile) {
  WriteFileBytes(dir.File("z.txt"), std::string("PF 'before'\r\n\x1aPF 'after'\r\n"));
  std::string out = Run("<z.txt");
  EXPECT_NE(std::string::npos, out.find("before"));
  EXPECT_EQ(std::string::npos, out.find("after'a"));
  EXPECT_FALSE(CommandFileIsOpen());
}

TEST_F(CommandFile, MissingFilesAndFailingLines) {
  EXPECT_EQ("\n 指定ファイルがありません", Run("<none.txt"));
  // A line that aborts closes the file: the lines after it do not run.
  WriteFileBytes(dir.File("bad.txt"), "PF 'x'\r\nD 1,\r\nPF 'not run'\r\n");
  std::string out = Run("<bad.txt");
  EXPECT_NE(std::string::npos, out.find("コマンドのフォーマットが不正です")) << out;
  EXPECT_EQ(std::string::npos, out.find("not run'not")) << out;
  EXPECT_FALSE(CommandFileIsOpen());
  // A "<" inside a file closes it and goes on with the new one.
  WriteFileBytes(dir.File("a.txt"), "PF 'A'\r\n<b.txt\r\nPF 'rest of a'\r\n");
  WriteFileBytes(dir.File("b.txt"), "PF 'B'\r\n");
  out = Run("<a.txt");
  EXPECT_NE(std::string::npos, out.find("'A'A")) << out;
  EXPECT_NE(std::string::npos, out.find("'B'B")) << out;
  EXPECT_EQ(std::string::npos, out.find("rest of a'rest")) << out;
}

TEST_F(CommandFile, LinesLongerThanTheEditorStopTheFile) {
  struct Case {
    u32 length;
    bool tooLong;
  } cases[] = {{254, false}, {255, false}, {256, true}, {600, true}};
  for (const Case& c : cases) {
    std::string line = "*" + std::string(c.length - 1, 'x');
    WriteFileBytes(dir.File("long.txt"), "PF 'first'\r\n" + line + "\r\nPF 'next'\r\n");
    std::string out = Run("<long.txt");
    EXPECT_NE(std::string::npos, out.find("'first'first")) << c.length;
    EXPECT_EQ(c.tooLong, out.find("行が長すぎます") != std::string::npos) << c.length << out;
    EXPECT_EQ(c.tooLong, out.find("'next'next") == std::string::npos) << c.length;
    EXPECT_FALSE(CommandFileIsOpen());
  }
}

TEST(StartupMacroFile, RunsOnceAndStopsAtALongLine) {
  TemporaryDirectory d;
  WriteFileBytes(d.File("Init.Mcr"), "SALL\r\n{HELLO\r\nPF 'hi'\r\n}\r\n*" + std::string(300, 'y') + "\r\n{LATER\r\n}\r\n");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", d.path()));
  driver.Heartbeat(2);
  EXPECT_GE(FindMacroIndex("HELLO"), 0);
  EXPECT_EQ(-1, FindMacroIndex("LATER"));  // the file stopped at the long line
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("行が長すぎます"));
  EXPECT_EQ("hi", RunCommand(driver, "HELLO"));
}

}  // namespace
