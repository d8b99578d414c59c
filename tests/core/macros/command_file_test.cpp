// Command files ("<" and "init.mcr"): lines typed from a file, its end,
// Ctrl+Z, over-long lines and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/macros/command_file_input.h"
#include "core/keys/line_editor.h"
#include "core/macros/macro_store.h"
#include "tests/support/file_open_checks.h"
#include "tests/support/macro_test_support.h"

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

// An init.mcr that is there but that the host will not let us read is not
// "missing": start-up says that it cannot be opened.
TEST(StartupMacroFile, OneThatCannotBeReadIsNotCalledMissing) {
  TemporaryDirectory d;
  WriteFileBytes(d.File("init.mcr"), "PF 'never'\r\n");
  filecheck::RefusedFile refused("init.mcr");
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", d.path()));
  driver.Heartbeat(2);
  const std::string text = driver.CommandAreaText();
  EXPECT_NE(std::string::npos, text.find("<init.mcr\n 指定ファイルがオープンできません")) << text;
  EXPECT_EQ(std::string::npos, text.find("指定ファイルがありません")) << text;
  EXPECT_EQ(std::string::npos, text.find("'never'never")) << text;
}

// Damaged command files: binary bytes, Ctrl+Z inside a line, lone lead bytes
// at a line's or the file's end, very long lines, truncation. Every line
// starts with '*' (a comment) so that no damage turns into a command that
// acts on the target; control bytes below 0x20 other than Ctrl+Z are left
// out for the same reason (they edit the line). The file must be read to
// its end; an unfinished last line stays typed and Enter ends it, as a
// person would; then the core must take the next typed line as it is.
std::string MutatedCommandFile(u32* seed, int round) {
  auto next = [seed] {
    *seed = *seed * 1103515245 + 12345;
    return (*seed >> 16) & 0x7FFF;
  };
  std::string bytes;
  int lines = 1 + static_cast<int>(next() % 6);
  for (int l = 0; l < lines; ++l) {
    std::string line = "*";
    u32 length = round % 4 == 0 ? 200 + next() % 700 : next() % 40;
    for (u32 i = 0; i < length; ++i) {
      u8 b = static_cast<u8>(next());
      if (b < 0x20) b = next() % 5 == 0 ? 0x1A : static_cast<u8>(b + 0x80);
      line += static_cast<char>(b);
    }
    if (next() % 3 == 0) line += '\x93';  // a lead byte without its trail byte
    bytes += line;
    if (l + 1 < lines || round % 3) bytes += next() % 2 ? "\r\n" : "\n";
  }
  if (round % 5 == 1 && !bytes.empty()) bytes.resize(next() % bytes.size());  // cut anywhere
  return bytes;
}

std::string EditedLine() { return std::string(LineEditorState.line, LineEditorState.length); }

TEST_F(CommandFile, DamagedFilesAreReadToTheirEndAndTheCoreGoesOn) {
  u32 seed = 4711;
  for (int round = 0; round < 60; ++round) {
    WriteFileBytes(dir.File("bad.txt"), MutatedCommandFile(&seed, round));
    Run("<bad.txt");
    EXPECT_FALSE(CommandFileIsOpen()) << round;
    driver.SendKey(13);
    std::string out = Run("PF 'ok'");
    EXPECT_EQ("ok", out) << round;
    if (out != "ok") break;
  }
  EXPECT_FALSE(driver.Exited());
}

TEST_F(CommandFile, EdgeFilesTable) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* output;  // what the file printed, UTF-8
    std::string left;    // the unfinished line left typed (code page 932)
    const char* enter;   // what Enter on it prints
  } cases[] = {
      // the last line runs like the others, with or without its line end
      {"no final newline", "PF 'one'\r\nPF 'last'", "'last'last", "", ""},
      {"lone lead byte at the end", "PF 'lead'\r\n*\x93", "'lead'lead", "", ""},
      {"lone lead byte at the end of the last line", "PF 'x'\r\n*\x93\r\n", "'x'x", "", ""},
      {"Ctrl+Z inside a line", std::string("PF 'cut'\r\nPF 'z'\x1aw'\r\nPF 'no'\r\n"), "'z'z", "", ""},
      {"empty file", "", "", "", ""},
      {"only line ends", "\r\n\n\r\r\n", "", "", ""},
      {"a double-byte pair split by a line end", "*\x93\r\n\xfa\x40PF 'pair'\r\n", "", "", ""},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("edge.txt"), c.bytes);
    std::string out = Run("<edge.txt");
    EXPECT_NE(std::string::npos, out.find(c.output)) << c.name << ": " << out;
    EXPECT_EQ(std::string::npos, out.find("'no'no")) << c.name;
    EXPECT_FALSE(CommandFileIsOpen()) << c.name;
    EXPECT_EQ(c.left, EditedLine()) << c.name;
    EXPECT_EQ(c.enter, Run("")) << c.name;
    EXPECT_EQ("ok", Run("PF 'ok'")) << c.name;
  }
  // A directory opens but gives no bytes.
  ASSERT_EQ(0, mkdir(dir.File("sub").c_str(), 0755));
  Run("<sub");
  EXPECT_FALSE(CommandFileIsOpen());
  EXPECT_EQ("ok", Run("PF 'ok'"));
}

}  // namespace

// A command file that reads itself, directly or through another, runs until
// Esc: "<" closes the open file and goes on with the named one, so the
// chain is a loop, and Esc must close it. Esc or Ctrl+C that stops a busy
// command inside a file closes the file too.
TEST_F(CommandFile, EscStopsFilesThatReadThemselves) {
  WriteFileBytes(dir.File("self.mcr"), "PF 'again'\r\n<self.mcr\r\n");
  WriteFileBytes(dir.File("a.mcr"), "PF 'a'\r\n<b.mcr\r\n");
  WriteFileBytes(dir.File("b.mcr"), "PF 'b'\r\n<A.MCR\r\n");
  WriteFileBytes(dir.File("wait.mcr"), "H 1\r\nWAIT\r\nPF 'not after the wait'\r\n");
  struct Case {
    const char* line;
    u8 key;
    const char* notAfter;
  };
  const Case cases[] = {
      {"<self.mcr", 27, nullptr},
      {"<a.mcr", 27, nullptr},
      {"<self.mcr", 3, nullptr},
      {"<wait.mcr", 27, "not after the wait"},
  };
  driver.realTimeClock = true;
  driver.giveUpAfterMs = 10000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    driver.escapeAfterMs = 0;
    driver.TypeLine(c.line);
    // the file keeps the core busy until the key comes
    for (int i = 0; i < 4; ++i) driver.Heartbeat();
    EXPECT_TRUE(CommandFileIsOpen() || c.notAfter);
    driver.SendKey(c.key);
    driver.escapeAfterMs = 3000;  // a stuck file would get more keys and time out
    driver.AwaitIdle();
    ASSERT_FALSE(driver.TimedOut());
    EXPECT_FALSE(CommandFileIsOpen());
    driver.SendKey(13);
    EXPECT_EQ("ok", Run("PF 'ok'"));
    if (c.notAfter) {
      EXPECT_EQ(std::string::npos, driver.Transcript().find(std::string("'") + c.notAfter + "'")) << driver.Transcript();
    }
  }
}

TEST_F(CommandFile, EscInABusyCommandClosesTheFile) {
  // a loop that runs until Esc stops it
  WriteFileBytes(dir.File("busy.mcr"), "WHILE{ 1\r\n*spin\r\n}\r\nPF 'went on'\r\n");
  driver.realTimeClock = true;
  driver.giveUpAfterMs = 10000;
  for (int round = 0; round < 2; ++round) {
    const u8 key = 27;
    driver.TypeLine("<busy.mcr");
    driver.SendKey(key);
    driver.AwaitIdle();
    ASSERT_FALSE(driver.TimedOut()) << int(key) << driver.Transcript();
    EXPECT_FALSE(CommandFileIsOpen()) << int(key);
    driver.SendKey(13);
    EXPECT_EQ(std::string::npos, driver.Transcript().find("went on'went on")) << driver.Transcript();
  }
}
