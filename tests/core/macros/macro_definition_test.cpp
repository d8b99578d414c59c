// Macro definitions, arguments, nesting, KILL and MLIST through the
// headless driver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/commands/builtin_table.h"
#include "core/commands/execute_line.h"
#include "core/macros/macro_runner.h"
#include "core/macros/macro_store.h"
#include "core/runtime/string_helpers.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/macro_test_support.h"

namespace {

const char* const kCommandError = "\n コマンド エラー";
const char* const kNestedTooDeep = "\n マクロが１６レベル以上入れ子になっています";

using MacroDefinitions = MacroTest;

TEST_F(MacroDefinitions, TheStoreHoldsTheBuiltInsInDescendingOrder) {
  // 2048 x 16 bytes: 612 entries of 4 bytes, the text area the rest.
  EXPECT_EQ(612u, MacroStore.capacity);
  EXPECT_EQ(30320u, MacroStore.textSize);
  ASSERT_EQ(BuiltinCommandCount, MacroStore.count);
  for (u32 i = 1; i < MacroStore.count; ++i)
    EXPECT_GT(StrCompareUnsigned(MacroStore.entries[i - 1], MacroStore.entries[i]), 0) << i;
  EXPECT_GE(FindMacroIndex("WHILE{"), 0);
  EXPECT_EQ(-1, FindMacroIndex("while{"));  // exact names, upper case
}

TEST_F(MacroDefinitions, ArgumentsAreSubstituted) {
  Type({"SALL", "{m2", "PF '&d-&d/',%0,%1", "}", "{TXT", "PF '[%0|%1|%2|%%|%x]'", "}"});
  struct Case {
    const char* line;
    const char* output;
  } cases[] = {
      {"M2 3,4", "3-4/"},
      {"m2 10 , 20", "16-32/"},             // hexadecimal by default
      {"M2 [1,2],5", "1-2/"},               // "[1,2]" is inserted as "1,2"
      {"TXT a,b", "[a|b||%|x]"},             // absent arguments give nothing
      {"TXT  lead,'q,r'", "[lead|'q,r'||%|x]"},  // argument 0 loses its leading blanks
      {"M2 7", "\n コマンドのフォーマットが不正です"},  // "...,7," ends in a comma
  };
  for (const Case& c : cases) EXPECT_EQ(c.output, Run(c.line)) << c.line;
}

TEST_F(MacroDefinitions, NamesAreCheckedAgainstTheBuiltIns) {
  EXPECT_EQ("\n マクロ名が内部コマンドと重複しています", Run("{DB"));
  EXPECT_EQ("\n マクロ名が内部コマンドと重複しています", Run("{while{"));
  // "DBX" is a name of its own and is found before "DB".
  Type({"SALL", "{dbx", "PF 'mine&d',%0", "}"});
  EXPECT_EQ("mine5", Run("DBX5"));
  // Redefining replaces the text.
  Type({"{DBX", "PF 'again'", "}"});
  EXPECT_EQ("again", Run("DBX"));
  // No name: the error word alone.
  EXPECT_EQ("", Run("{"));
  EXPECT_EQ(1, LastCommandError);
}

TEST_F(MacroDefinitions, EchoShowsTheLinesWithThePrompt) {
  Type({"{E1", "PF 'x'", "* two", "}"});
  EXPECT_EQ("\n>PF 'x'\rx\n>* two\r", Run("E1"));
  Type({"SALL"});
  EXPECT_EQ("x", Run("E1"));
  Type({"LALL"});
  EXPECT_EQ("\n>PF 'x'\rx\n>* two\r", Run("E1"));
}

TEST_F(MacroDefinitions, NestingStopsAtTheSixteenthLevel) {
  Type({"SALL", "N 10", "{NEST", "PF '&d ',%0", "IF{ %0<15", "NEST %0+1", "}", "}"});
  // Fifteen levels run.
  EXPECT_EQ("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ", Run("NEST 1"));
  // A macro calling itself without end stops at the sixteenth.
  Type({"{SELF", "PF '&d ',%0", "SELF %0+1", "}"});
  std::string out = Run("SELF 1");
  EXPECT_EQ(std::string("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ") + kNestedTooDeep, out);
  EXPECT_EQ(0, MacroNestingDepth());
  // The depths recovered: macros run again (the abort turned echo on).
  Type({"SALL"});
  EXPECT_EQ("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ", Run("NEST 1"));
}

TEST_F(MacroDefinitions, DefinitionsAndKillInsideAMacroAbort) {
  Type({"{DEFX", "{INNER", "}", "}", "{KILLX", "KILL DEFX", "}"});
  EXPECT_NE(std::string::npos, Run("DEFX").find("マクロ内でのマクロ定義はできません"));
  EXPECT_EQ(-1, FindMacroIndex("INNER"));
  EXPECT_NE(std::string::npos, Run("KILLX").find("マクロ内でのマクロ削除はできません"));
  EXPECT_GE(FindMacroIndex("DEFX"), 0);
}

TEST_F(MacroDefinitions, KillDeletesUserMacrosOnly) {
  Type({"SALL", "{A1", "PF 'a1'", "}", "{B1", "PF 'b1'", "}", "{C1", "PF 'c1'", "}"});
  char* freeBefore = MacroStore.free;
  EXPECT_EQ("", Run("KILL b1"));
  EXPECT_EQ(MacroStore.free + 12, freeBefore);  // "B1\0PF 'b1'\r\0" moved out
  EXPECT_EQ("a1", Run("A1"));
  EXPECT_EQ("c1", Run("C1"));  // its text moved down with its pointer
  EXPECT_EQ(kCommandError, Run("B1"));
  EXPECT_EQ("\nB1 は登録されていません", Run("KILL B1"));
  EXPECT_EQ("\nDB は登録されていません", Run("KILL DB"));  // a built-in
  EXPECT_EQ("\nA は登録されていません", Run("KILL A"));    // names match exactly
  EXPECT_EQ("\n コマンドのフォーマットが不正です", Run("KILL"));
  EXPECT_EQ(MacroStore.count, 122u);
  Run("KILL *");
  EXPECT_EQ(BuiltinCommandCount, MacroStore.count);
  EXPECT_EQ(-1, FindMacroIndex("A1"));
  EXPECT_EQ("", Run("* the built-ins are back"));
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

TEST_F(MacroDefinitions, KillInsideARunningBlockLeavesItsTextInPlace) {
  Type({"SALL", "{K1", "PF 'one'", "}", "{K2", "PF 'two'", "}"});
  // The block's body lies behind the macros' texts: moving text down would
  // move it under the running frame.
  std::string out = RunLines({"REPEAT{ K1,K2", "KILL %0", "PF 'gone '", "}"});
  EXPECT_NE(std::string::npos, out.find("gone gone "));
  EXPECT_EQ(-1, FindMacroIndex("K1"));
  EXPECT_EQ(-1, FindMacroIndex("K2"));
  EXPECT_EQ(120u, MacroStore.count);
}

TEST_F(MacroDefinitions, MlistListsNamesAndBodies) {
  Type({"SALL", "{ZETA", "PF 'z'", "* second", "}", "{ALPHA", "PF 'a'", "}"});
  // (the built-in table's "Q" is a text macro too)
  EXPECT_EQ("\nALPHA\nQ\nZETA", Run("MLIST"));
  EXPECT_EQ("\nPF 'z'\n* second", Run("MLIST zeta"));
  EXPECT_EQ("\nDB は登録されていません", Run("MLIST DB"));
}

TEST_F(MacroDefinitions, MlistToAFileIsReadBackWithACommandFile) {
  Type({"SALL", "{ZETA", "PF 'z&d',%0", "IF{ %0", "PF '!'", "}", "}", "{ALPHA", "PF 'a'", "}"});
  EXPECT_EQ("", Run("MLIST >macros.cmd"));
  EXPECT_EQ(
      "* loading macros.cmd\r\nnlist\r\n{ALPHA\r\nPF 'a'\r\n}\r\n{Q\r\nEXIT %0\r\n}\r\n{ZETA\r\nPF 'z&d',%0\r\nIF{ %0\r\nPF '!'\r\n}\r\n}\r\n"
      "list\r\n* load end\r\n",
      ReadFileBytes(dir.File("macros.cmd")));
  Run("KILL *");
  EXPECT_EQ(-1, FindMacroIndex("ZETA"));
  Run("<MACROS.CMD");  // found whatever its case
  driver.Heartbeat(3);
  EXPECT_GE(FindMacroIndex("ZETA"), 0);
  EXPECT_GE(FindMacroIndex("ALPHA"), 0);
  Type({"SALL"});
  EXPECT_EQ("z1!", Run("ZETA 1"));
  EXPECT_EQ("z0", Run("ZETA 0"));
  // An unwritable file.
  EXPECT_EQ("\n ファイルがクリエートできません", Run("MLIST >" + dir.path() + "/no/such/dir/x"));
  // A name as long as the file system takes: its temporary name fits too.
  const std::string longName(245, 'm');
  EXPECT_EQ("", Run("MLIST >" + longName));
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File(longName)).find("* load end\r\n"));
}

// A command file that does not fit on the disk is not written: the old
// file stays whole (no cut file without its closing "}") and nothing else is
// left beside it.
TEST_F(MacroDefinitions, MlistToAFullDiskKeepsTheOldFile) {
  const std::string body = "PF '" + std::string(200, 'x') + "'";
  Type({"SALL", "{LONG", body.c_str(), "}"});
  WriteFileBytes(dir.File("mac.cmd"), "old macros");
  const std::string before = DirectoryNames(dir.path());
  {
    FileSizeLimit full(100);
    EXPECT_EQ("\n ディスクがいっぱいです", Run("MLIST >mac.cmd"));
  }
  EXPECT_EQ("old macros", ReadFileBytes(dir.File("mac.cmd")));
  EXPECT_EQ(before, DirectoryNames(dir.path()));
  ASSERT_EQ(0, mkdir(dir.File("folder.cmd").c_str(), 0755));
  EXPECT_EQ("\n ファイルがクリエートできません", Run("MLIST >folder.cmd"));
  rmdir(dir.File("folder.cmd").c_str());
  EXPECT_EQ("", Run("MLIST >mac.cmd"));
  EXPECT_NE(std::string::npos, ReadFileBytes(dir.File("mac.cmd")).find("}\r\nlist\r\n"));
}

TEST_F(MacroDefinitions, TheStoreFillsUpWithTheBufferFullMessage) {
  // Definitions until the text area is full: message 9, and the store is
  // left as it was before the definition that did not fit.
  std::string body(200, 'x');
  body = "* " + body;
  int defined = 0;
  std::string out;
  for (int i = 0; i < 400 && out.find("マクロ バッファがいっぱいです") == std::string::npos; ++i) {
    u32 mark = OutputMark();
    driver.TypeLine("{M" + std::to_string(i));
    for (int j = 0; j < 4; ++j) driver.TypeLine(body);
    driver.TypeLine("}");
    out = Cp932ToUtf8(OutputSince(mark));
    if (out.find("マクロ バッファがいっぱいです") == std::string::npos) ++defined;
  }
  EXPECT_GT(defined, 10);
  EXPECT_LT(defined, 400);
  char* freeAfter = MacroStore.free;
  EXPECT_LE(freeAfter, MacroStore.text + MacroStore.textSize);
  EXPECT_EQ(-1, FindMacroIndex(("M" + std::to_string(defined)).c_str()));
  // The lines after the abort run as commands; the store still works.
  Run("KILL M0");
  EXPECT_EQ(-1, FindMacroIndex("M0"));
}

// The store's size follows "-B": with the smallest, 192 × 16 bytes, the
// built-ins leave room for 27 one-line macros; the 28th does not fit. Each
// session gets a store of its own size, with nothing of the last one's
// macros, whether the last one was smaller, larger or full.
TEST(MacroStoreSize, TheSmallestStoreHoldsWhatItsSizeGives) {
  struct Session {
    const char* options;
    u32 bytes;
    int fits;  // one-line macros that fit, of 40
  } sessions[] = {{"-B1,1", 192u * 16, 27}, {"", 2048u * 16, 40}, {"-B1,1", 192u * 16, 27}};
  TemporaryDirectory dir;
  HeadlessDriver driver;
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.options);
    ASSERT_TRUE(driver.Start(session.options, dir.path()));
    EXPECT_EQ(session.bytes, MacroStore.capacity * 4 + MacroStore.textSize);
    EXPECT_EQ(-1, FindMacroIndex("M00"));
    int defined = 0;
    for (int i = 0; i < 40; ++i) {
      u32 mark = OutputMark();
      char name[8];
      std::snprintf(name, sizeof name, "{M%02d", i);
      driver.TypeLine(name);
      driver.TypeLine("PF 'x'");
      driver.TypeLine("}");
      if (Cp932ToUtf8(OutputSince(mark)).find("マクロ バッファがいっぱいです") != std::string::npos) break;
      ++defined;
    }
    EXPECT_EQ(session.fits, defined);
    EXPECT_NE(-1, FindMacroIndex("M00"));
  }
}

}  // namespace
