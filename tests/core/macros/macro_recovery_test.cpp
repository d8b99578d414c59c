// Bounds and recovery of the macro language: over-long substitutions and
// names, an abort inside a definition or a macro, KEYIN, "." symbols and
// the listing pause.
#include <gtest/gtest.h>

#include "core/macros/macro_runner.h"
#include "core/macros/macro_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/macro_test_support.h"

namespace {

using MacroBounds = MacroTest;

TEST_F(MacroBounds, SubstitutionBeyondTheLineIsTheBufferFullMessage) {
  Type({"SALL", "{BIG", "* %0%0%0%0%0%0%0%0%0%0%0%0%0%0%0%0%0%0%0%0", "PF 'reached'", "}"});
  std::string arg(100, 'a');  // 20 x 100 bytes do not fit into 1024
  std::string out = Run("BIG " + arg);
  EXPECT_EQ("\n マクロ バッファがいっぱいです", out);
  EXPECT_EQ(0, MacroNestingDepth());
  Type({"SALL"});
  EXPECT_EQ("reached", Run("BIG " + std::string(40, 'b')));  // 800 bytes fit
}

TEST_F(MacroBounds, LongNamesAreStoredWhole) {
  std::string name(70, 'N');
  Type({"SALL", ("{" + name).c_str(), "PF 'long'", "}"});
  EXPECT_GE(FindMacroIndex(name.c_str()), 0);
  EXPECT_EQ("long", Run(name));
}

TEST_F(MacroBounds, AnAbortInsideADefinitionUndoesIt) {
  char* freeBefore = MacroStore.free;
  u32 countBefore = MacroStore.count;
  std::string out = RunLines({"{HALF", "PF 'x'", "D 1,"});  // a format error while the body is read
  EXPECT_NE(std::string::npos, out.find("コマンドのフォーマットが不正です"));
  EXPECT_EQ(-1, FindMacroIndex("HALF"));
  EXPECT_EQ(freeBefore, MacroStore.free);
  EXPECT_EQ(countBefore, MacroStore.count);
  // A replaced definition that fails keeps the old one.
  Type({"SALL", "{KEEP", "PF 'old'", "}", "{KEEP", "'unterminated"});
  Type({"SALL"});
  EXPECT_EQ("old", Run("KEEP"));
}

TEST_F(MacroBounds, AnAbortInsideAMacroRecovers) {
  Type({"SALL", "{INNER", "REPEAT{ 1,2", "PF '%%0'", "<nofile.txt", "}", "}", "{OUTER", "INNER", "PF 'never'", "}"});
  char* freeBefore = MacroStore.free;
  std::string out = Run("OUTER");
  EXPECT_NE(std::string::npos, out.find("1")) << out;
  EXPECT_EQ(std::string::npos, out.find("never")) << out;
  EXPECT_EQ(0, MacroNestingDepth());
  EXPECT_EQ(0, IfDepth);
  EXPECT_EQ(0, MacroStopByte);
  EXPECT_EQ(nullptr, CurrentMacroFrame);
  EXPECT_EQ(freeBefore, MacroStore.free);  // the block's body was released
  EXPECT_EQ(1, MacroEcho);                 // the abort turned echo on
}

TEST_F(MacroBounds, KeyinReadsAKeyboardLine) {
  Type({"SALL", "{ASK", "KEYIN", "PF 'done'", "}"});
  driver.TypeLine("ASK");
  u32 mark = OutputMark();
  driver.TypeLine("PF 'typed'");
  EXPECT_EQ("PF 'typed'typeddone\n>", Cp932ToUtf8(OutputSince(mark)));
}

TEST_F(MacroBounds, SymbolDefinitions) {
  EXPECT_EQ("\n シンボルを登録しました", Run(".CNT=5"));
  u32 value = 0;
  EXPECT_TRUE(LookupSymbolAddress("CNT", &value));
  EXPECT_EQ(5u, value);
  EXPECT_EQ("\n シンボルを登録しました", Run(". CNT = CNT+1"));
  EXPECT_TRUE(LookupSymbolAddress("CNT", &value));
  EXPECT_EQ(6u, value);
  EXPECT_EQ("", Run(".CNT=can"));
  EXPECT_FALSE(LookupSymbolAddress("CNT", &value));
  EXPECT_EQ("\n データ指定が誤りです", Run(".CNT=CAN"));  // not defined
  EXPECT_EQ("\n データ指定が誤りです", Run(".CNT=1)"));
  // A name alone takes its value from the next line.
  driver.TypeLine(".ASKED");
  EXPECT_EQ("\n シンボルを登録しました", Run("10"));
  EXPECT_TRUE(LookupSymbolAddress("ASKED", &value));
  EXPECT_EQ(0x10u, value);
  // Inside a macro no message.
  Type({"{SETS", ".IN=1", "}"});
  EXPECT_EQ("\n>.IN=1\r", Run("SETS"));
}

TEST(MacroListing, PausesEachScreenful) {
  TemporaryDirectory dir;
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("", dir.path(), HeadlessGeometry{12, 8, 80, 80}));
  driver.TypeLine("SALL");
  for (int i = 0; i < 20; ++i) {
    driver.TypeLine("{M" + std::to_string(100 + i));
    driver.TypeLine("}");
  }
  driver.TypeLine("MLIST");
  EXPECT_EQ(WaitForKey, driver.WaitState());
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("中断：＾Ｃキー，継続：その他のキー"));
  EXPECT_EQ(std::string::npos, driver.CommandAreaText().find("M119"));
  driver.SendKey(' ');  // go on
  EXPECT_EQ(std::string::npos, driver.CommandAreaText().find("M119"));
  driver.SendKey(27);  // stop
  EXPECT_EQ(std::string::npos, driver.CommandAreaText().find("中断"));
  EXPECT_EQ(">", driver.CommandAreaRows().back());
  driver.TypeLine("MLIST");
  for (int i = 0; i < 5; ++i) driver.SendKey(' ');
  EXPECT_NE(std::string::npos, driver.CommandAreaText().find("M119"));
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

}  // namespace
