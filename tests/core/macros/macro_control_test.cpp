// The block keywords, IF with ELSEIF and ELSE, BREAK, Esc, and the console
// keywords, through the headless driver.
#include <gtest/gtest.h>

#include "core/console/console_output.h"
#include "core/commands/execute_line.h"
#include "core/runtime/front_end_protocol.h"
#include "core/macros/macro_runner.h"
#include "core/macros/macro_store.h"
#include "core/console/text_screen.h"
#include "tests/support/macro_test_support.h"

namespace {

const char* const kCommandError = "\n コマンド エラー";

class MacroControl : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    Type({"SALL", "N 10"});
  }
  // Types the block's lines; returns what they printed after the last one.
  std::string Block(std::initializer_list<const char*> lines) {
    std::vector<const char*> all(lines);
    for (size_t i = 0; i + 1 < all.size(); ++i) driver.TypeLine(Utf8ToCp932(all[i]));
    return Run(all.back());
  }
};

TEST_F(MacroControl, LoopsRunTheirBodies) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    const char* output;
  } cases[] = {
      {"WHILE", {".I=0", "WHILE{ I<3", "PF '&d',I", "I=I+1", "}"}, "012"},
      {"WHILE never", {".I=5", "WHILE{ I<3", "PF 'x'", "}"}, ""},
      {"DO", {".K=0", "DO{", "PF '&d',K", "K=K+1", "}while K<2"}, "01"},
      {"DO once", {".K=7", "DO{", "PF '&d',K", "}WHILE K<2"}, "7"},
      {"REPEAT", {"REPEAT{a,b,c", "PF '%0%1 '", "}"}, "ab bb cb "},
      {"REPEAT keeps blanks", {"REPEAT{  a, b", "PF '(%0)'", "}"}, "(  a)(b)"},
      {"REPEAT brackets", {"REPEAT{[1,2],3", "PF '&d&d;',%0", "}"}, "12;30;"},
      // (init and step run as lines at the prompt's level: each reports the symbol)
      {"FOR", {"FOR{[J=0],J<3,[J=J+1]", "PF '&d',J", "}"},
       "\n シンボルを登録しました0\n シンボルを登録しました1\n シンボルを登録しました2\n シンボルを登録しました"},
      {"FOR without step", {".J=2", "FOR{,J", "PF '&d',J", "J=J-1", "}"}, "21"},
      // A body read inside a running body has its %n replaced already; "%%n"
      // keeps one for the inner block.
      {"nested", {"REPEAT{x,y", "REPEAT{1,2", "PF '%%0'", "}", "PF '%0 '", "}"}, "12x 12y "},
      {"BREAK", {".I=0", "WHILE{ 1", "IF{ I==2", "BREAK", "}", "PF '&d',I", "I=I+1", "}"}, "01"},
      {"BREAK inner only", {"REPEAT{a,b", "REPEAT{1,2,3", "PF '%0%%0'", "IF{ %%0==2", "BREAK", "}", "}", "}"},
       "a1a2b1b2"},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) driver.TypeLine(Utf8ToCp932(c.lines[i]));
    EXPECT_EQ(c.output, Run(c.lines.back())) << c.name;
    EXPECT_EQ(0, MacroNestingDepth()) << c.name;
  }
}

TEST_F(MacroControl, BlockBodiesAreReleased) {
  char* freeBefore = MacroStore.free;
  Block({"REPEAT{ a", "REPEAT{ b", "PF 'x'", "}", "}"});
  EXPECT_EQ(freeBefore, MacroStore.free);
  // Also after a block that failed.
  Block({"WHILE{ 1,2", "PF 'x'", "}"});
  EXPECT_EQ(freeBefore, MacroStore.free);
  // And after an abort inside a block at command level.
  Block({"REPEAT{ a", "PF 'x'", "D 1,", "}"});
  EXPECT_EQ(freeBefore, MacroStore.free);
}

TEST_F(MacroControl, MalformedBlocksAreCommandErrors) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
  } cases[] = {
      {"WHILE without condition", {"WHILE{", "PF 'x'", "}"}},
      {"WHILE with two", {"WHILE{ 1,2", "PF 'x'", "}"}},
      {"WHILE bad condition", {"WHILE{ 1)", "PF 'x'", "}"}},
      {"FOR without condition", {"FOR{ [a]", "PF 'x'", "}"}},
      {"FOR with four", {"FOR{ ,1,,4", "PF 'x'", "}"}},
      {"DO without WHILE", {"DO{", "PF 'x'", "}"}},
      {"DO with two", {"DO{", "PF 'x'", "}WHILE 0,1"}},
      {"REPEAT without items", {"REPEAT{", "PF 'x'", "}"}},
      {"REPEAT with eleven", {"REPEAT{ 1,2,3,4,5,6,7,8,9,10,11", "PF 'x'", "}"}},
      {"IF without condition", {"IF{"}},
      {"ELSE without IF", {"}ELSE{"}},
      {"BREAK outside a body", {"BREAK"}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) driver.TypeLine(Utf8ToCp932(c.lines[i]));
    EXPECT_EQ(kCommandError, Run(c.lines.back())) << c.name;
    EXPECT_EQ(0, IfDepth) << c.name;
  }
  // A "}" with no IF open: the error word, no message.
  EXPECT_EQ("", Run("}"));
  EXPECT_EQ(1, LastCommandError);
}

TEST_F(MacroControl, IfElseIfElse) {
  Type({"{TST", "IF{ %0==1", "PF 'one'", "}ELSEIF{ %0==2", "PF 'two'", "}elseif{ %0==3", "PF 'three'", "}ELSE{",
        "PF 'other'", "}", "PF '.'", "}"});
  struct Case {
    const char* line;
    const char* output;
  } cases[] = {{"TST 1", "one."}, {"TST 2", "two."}, {"TST 3", "three."}, {"TST 4", "other."}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.output, Run(c.line)) << c.line;
    EXPECT_EQ(0, IfDepth) << c.line;
  }
  // Nested: an IF inside an ELSE branch has its own ELSE; blocks inside a
  // skipped branch are skipped whole.
  Type({"{TSU", "IF{ %0==1", "IF{ 0", "}ELSE{", "}", "PF 'one'", "}ELSE{", "IF{ %0==2", "PF 'two'", "}ELSE{",
        "PF 'more'", "}", "}", "}"});
  EXPECT_EQ("one", Run("TSU 1"));
  EXPECT_EQ("two", Run("TSU 2"));
  EXPECT_EQ("more", Run("TSU 3"));
  // At the prompt too: the skipped lines are asked for.
  std::string out = RunLines({"IF{ 0", "PF 'a'", "}ELSE{", "PF 'b'", "}"});
  EXPECT_NE(std::string::npos, out.find("PF 'b'b")) << out;
  EXPECT_EQ(std::string::npos, out.find("PF 'a'a")) << out;
  EXPECT_EQ(0, IfDepth);
  // A second ELSE in a branch entered through ELSE is refused.
  EXPECT_EQ(std::string(kCommandError), Block({"IF{ 0", "}ELSE{", "}ELSE{"}));
}

TEST_F(MacroControl, EscEndsTheMacroAndTheLoopAroundIt) {
  Type({"{SPIN", "* spinning", "}"});
  driver.clockStepPerRead = 20;  // the core's key polls see time pass
  driver.TypeLine("WHILE{ 1");
  driver.TypeLine("SPIN");
  driver.TypeLine("}");
  EXPECT_EQ(WaitBusy, driver.WaitState());
  driver.SendKey(27);
  driver.Heartbeat(2);
  EXPECT_EQ(WaitForKey, driver.WaitState());
  EXPECT_EQ(0, MacroNestingDepth());
  EXPECT_EQ(0, MacroStopByte);
  driver.clockStepPerRead = 0;
  EXPECT_EQ("x", Run("PF 'x'"));
}

// Ctrl+S pauses a running body until another key: Ctrl+C is passed over,
// any other key goes on.
TEST_F(MacroControl, CtrlSPausesTheBodyUntilAnotherKey) {
  Type({"{SPIN", "* spinning", "}"});
  driver.clockStepPerRead = 20;
  driver.TypeLine("WHILE{ 1");
  driver.TypeLine("SPIN");
  driver.TypeLine("}");
  ASSERT_EQ(WaitBusy, driver.WaitState());
  driver.SendKey(19, 0, 0x10);  // Ctrl+S
  driver.Heartbeat(2);
  EXPECT_EQ(WaitForKey, driver.WaitState()) << "paused";
  driver.SendKey(3, 0, 0x10);  // Ctrl+C
  driver.Heartbeat(2);
  EXPECT_EQ(WaitForKey, driver.WaitState()) << "still paused";
  driver.SendKey(' ');
  EXPECT_EQ(WaitBusy, driver.WaitState()) << "running again";
  driver.SendKey(27);
  driver.Heartbeat(2);
  EXPECT_EQ(WaitForKey, driver.WaitState());
  EXPECT_EQ(0, MacroNestingDepth());
  driver.clockStepPerRead = 0;
}

TEST_F(MacroControl, WaitEndsAfterItsTimeOrAKey) {
  Type({"PF 'a'"});
  driver.TypeLine("WAIT 3");  // 300 ms: six heartbeats of 55 ms
  driver.Heartbeat(5);
  EXPECT_EQ(WaitBusy, driver.WaitState());
  driver.Heartbeat(1);
  EXPECT_EQ(WaitForKey, driver.WaitState());
  driver.TypeLine("WAIT");  // 65535 x 100 ms, or a key
  driver.Heartbeat(3);
  EXPECT_EQ(WaitBusy, driver.WaitState());
  driver.SendKey('q');
  EXPECT_EQ(WaitForKey, driver.WaitState());
  EXPECT_EQ("", RunCommand(driver, ""));  // the key was taken by the wait
  EXPECT_EQ("", Run("WAIT 0"));
  EXPECT_EQ("", Run("WAIT x"));
  // Esc in a WAIT inside a macro ends the macro.
  Type({"{WT", "WAIT 100", "PF 'after'", "}"});
  u32 mark = OutputMark();
  driver.TypeLine("WT");
  driver.Heartbeat(2);
  driver.SendKey(27);
  EXPECT_EQ(WaitForKey, driver.WaitState());
  EXPECT_EQ("WT\n>", OutputSince(mark));
}

TEST(MacroExit, TheExitCommandIsNeverDropped) {
  struct Case {
    const char* name;
    std::vector<const char*> setup;
    bool busy;
  } cases[] = {
      {"inside WAIT", {"WAIT 100"}, true},
      {"two macros deep", {"{IN", "WHILE{ 1", "* x", "}", "}", "{OUT", "IN", "}", "OUT"}, true},
      {"at the pause prompt", {"{A", "}", "{B", "}", "{C", "}", "{D", "}", "{E", "}", "{F", "}", "MLIST"}, false},
  };
  for (const Case& c : cases) {
    TemporaryDirectory d;
    HeadlessDriver x;
    ASSERT_TRUE(x.Start("", d.path(), HeadlessGeometry{12, 8, 80, 80}));
    x.clockStepPerRead = 20;
    x.TypeLine("SALL");
    for (const char* line : c.setup) x.TypeLine(line);
    if (c.busy) {
      EXPECT_EQ(WaitBusy, x.WaitState()) << c.name;
    }
    x.SendInternal(0xFFFF);
    x.Heartbeat(2);
    EXPECT_TRUE(x.Exited()) << c.name;
    EXPECT_TRUE(FileExists(d.File("KSTDRUVO.DAT"))) << c.name;
  }
}

TEST_F(MacroControl, ConsoleKeywords) {
  int top = ConsoleScreenState.regionTop;
  // Seen while the macro waits: LOCATE places the cursor, CLS blanks.
  Type({"{LOC", "CLS", "LOCATE 5,2", "PF 'here'", "WAIT 10", "HOME", "PF 'top'", "WAIT 10", "}"});
  driver.TypeLine("LOC");
  EXPECT_EQ("     here", driver.Row(top + 2));
  EXPECT_EQ("", driver.Row(top + 1));
  EXPECT_EQ(9, driver.CursorColumn());
  EXPECT_EQ(top + 2, driver.CursorRow());
  driver.SendKey(' ');
  EXPECT_EQ("top", driver.Row(top));
  driver.SendKey(' ');
  EXPECT_EQ(kCommandError, Run("LOCATE 5"));
  EXPECT_EQ(kCommandError, Run("LOCATE a,b"));
  Run("HOME");
  Run("NLIST");
  EXPECT_EQ(0, ConsoleOutputOn);
  Run("LIST");
  EXPECT_EQ(1, ConsoleOutputOn);
  EXPECT_EQ("", Run("* a comment, with a comma"));
}

TEST_F(MacroControl, PrintfFormatsItsArguments) {
  struct Case {
    const char* line;
    const char* output;
  } cases[] = {
      {"PF 'a&db'", "a0b"},  // no argument: 0
      {"PRINTF '&d &x &04X',10,255,$ab", "10 FF 00AB"},
      {"PF 'tab\\there\\n'", "tab\there"},  // (the final newline is the prompt's)
      {"PF '\\101\\102\\q\\\\'", "ABq\\"},
      {"PF no quotes", "no quotes"},
      {"PF '%d'", "%d"},  // '%' is ordinary: '&' is the escape
      {"PF '&d&d',1,2,3", "12"},
      {"PF '&d',1)", kCommandError},
  };
  for (const Case& c : cases) EXPECT_EQ(c.output, Run(c.line)) << c.line;
}

}  // namespace
