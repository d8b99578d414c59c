// The line executor: argument splitting, statement kinds, command lookup in
// the built-in table and the opcode dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/abort_point.h"
#include "core/commands/builtin_table.h"
#include "core/codeview/code_listing.h"
#include "core/codeview/code_view_stack.h"
#include "core/codeview/line_assembler_command.h"
#include "core/commands/small_commands.h"
#include "core/events/hardware_break_command.h"
#include "core/events/realtime_monitor.h"
#include "core/events/trace_mode.h"
#include "core/events/trigger_command.h"
#include "core/memory/calculator.h"
#include "core/memory/memory_dump.h"
#include "core/memory/memory_entry.h"
#include "core/memory/memory_range_commands.h"
#include "core/memory/port_commands.h"
#include "core/memory/transfer_commands.h"
#include "core/run/break_commands.h"
#include "core/run/go_command.h"
#include "core/run/run_commands.h"
#include "core/run/step_commands.h"
#include "core/stack/back_trace.h"
#include "core/syscall/system_call_command.h"
#include "core/program/emulator_init_commands.h"
#include "core/target/emulator_monitor.h"
#include "core/target/environment_commands.h"
#include "core/target/register_commands.h"
#include "core/trace/trace_display_command.h"
#include "debuginfo/evaluator/cmd_define.h"
#include "core/watch/cmd_evaluate.h"
#include "core/program/cmd_load.h"
#include "debuginfo/store/cmd_symbol_list.h"
#include "core/watch/cmd_inspect.h"
#include "core/watch/cmd_watch.h"
#include "core/watch/cmd_watch_delete.h"
#include "core/commands/dispatch_opcode.h"
#include "core/commands/execute_line.h"
#include "core/runtime/front_end_protocol.h"
#include "core/macros/macro_store.h"
#include "core/runtime/parse.h"
#include "core/runtime/pending_input.h"
#include "core/runtime/string_helpers.h"
#include "resources/string_table.h"
#include "tests/support/command_output.h"
#include "batch/headless_driver.h"

namespace {

const char* const kFormatError = "\n コマンドのフォーマットが不正です";
const char* const kCommandError = "\n コマンド エラー";

// Splits line outside the core; a format error comes back as the flag.
struct SplitResult {
  bool formatError = false;
  std::vector<std::string> arguments;
};

SplitResult Split(const std::string& line) {
  SplitResult r;
  StrCopyBounded(LineBuffer, LineBufferSize, line.c_str());
  PendingMessageId = 0;
  r.formatError = !RunAbortBracket([] { SplitArguments(); });
  if (r.formatError) {
    EXPECT_EQ(3, PendingMessageId) << line;  // message 2
    EXPECT_EQ(0, ArgumentCount) << line;
  }
  PendingMessageId = 0;
  ErrorWord = 0;
  for (u32 i = 0; i < ArgumentCount; ++i) r.arguments.push_back(Arguments[i]);
  return r;
}

TEST(SplitArguments, CommasSeparateQuotesAndBracketsGroup) {
  InitStringTable();
  struct Case {
    std::string line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"D 1000,20", {"D 1000", "20"}},  // blanks are not separators
      {"  E 100,  5 , 6  ", {"E 100", "5", "6"}},
      {"BP 1000,'x,y'", {"BP 1000", "'x,y'"}},
      {"BP [a,b],c", {"BP [a,b]", "c"}},  // argument 0 goes on after ']'
      {"W [a,[b,c]] x,d", {"W [a,[b,c]] x", "d"}},
      {"BP 1,[a,[b]],c", {"BP 1", "[a,[b]]", "c"}},
      {"BP 1,[a] ,c", {"BP 1", "[a]", "c"}},
      {"PF 'a,b'", {"PF 'a", "b'"}},  // a quote inside argument 0 is ordinary
      {"x,'q''r',s", {"x", "'q''r'", "s"}},
      {"x,'q'y,z", {"x", "'q'y", "z"}},
      {"x,a[1,2", {"x", "a[1", "2"}},  // '[' inside a later argument is ordinary
      {"*  a comment, with a comma", {"*  a comment, with a comma"}},
      {",", {","}},
      {"", {}},
      {"   ", {}},
      // A trail byte 0x5B or 0x5D of a double-byte character is no bracket.
      {"X\x81\x5b,y", {"X\x81\x5b", "y"}},
      {"BP 1,[\x81\x5d],c", {"BP 1", "[\x81\x5d]", "c"}},
      {"BP 1,'\x83\x5c',c", {"BP 1", "'\x83\x5c'", "c"}},
  };
  for (const Case& c : cases) {
    SplitResult r = Split(c.line);
    EXPECT_FALSE(r.formatError) << c.line;
    EXPECT_EQ(c.arguments, r.arguments) << c.line;
  }
}

TEST(SplitArguments, FormatErrors) {
  InitStringTable();
  const char* lines[] = {
      "'abc",         // unterminated quote
      "x,'abc",       //
      "D 1000,",      // the line ends right after a ','
      "D 1000,   ",   //
      "BP 1,[a] b",   // text after the closing ']' of a later argument
      "BP 1,[a",      // unterminated bracket
      "X [a,b",       // also in argument 0
      "BP 1,[[a]",    //
      "X 1,,",        //
      "\x81",         // a lone lead byte at the end is copied, nothing more
  };
  for (const char* line : lines) {
    SplitResult r = Split(line);
    if (std::string(line) == "\x81") {
      EXPECT_FALSE(r.formatError);
      EXPECT_EQ(std::vector<std::string>{"\x81"}, r.arguments);
      continue;
    }
    EXPECT_TRUE(r.formatError) << line;
  }
}

// Text in double quotes (a file name) is taken as typed: the line is still
// cut at its commas, but the blanks beside a comma inside the quotes stay,
// so that the arguments joined again with ',' give the name back; a single
// quote or a bracket inside it is an ordinary character.
TEST(SplitArguments, DoubleQuotedTextKeepsItsBlanks) {
  InitStringTable();
  struct Case {
    std::string line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"> \"x, y.log\"", {"> \"x", " y.log\""}},
      {"RD \"p , q.s\",100", {"RD \"p ", " q.s\"", "100"}},
      {"WR \"a ,  b , c.s\" , 0,7", {"WR \"a ", "  b ", " c.s\"", "0", "7"}},  // blanks behind the quote go
      {"WR \"a,'b [c.s\",0,7", {"WR \"a", "'b [c.s\"", "0", "7"}},
      {"L \"a[1, 2.elf\"", {"L \"a[1", " 2.elf\""}},
      {"< \"c, d.cmd", {"< \"c", " d.cmd"}},  // no closing quote: to the end
      {"> \"x,", {"> \"x", ""}},
      {"E 1, \"a\" , 2", {"E 1", "\"a\"", "2"}},
      {"BP 1,'\",x',y", {"BP 1", "'\",x'", "y"}},  // a double quote in single quotes opens nothing
  };
  for (const Case& c : cases) {
    SplitResult r = Split(c.line);
    EXPECT_FALSE(r.formatError) << c.line;
    EXPECT_EQ(c.arguments, r.arguments) << c.line;
  }
}

TEST(SplitArguments, KeepsOnlyTheFirstFortyArguments) {
  std::string line;
  for (int i = 1; i <= 41; ++i) line += (i > 1 ? "," : "") + std::to_string(i);
  SplitResult r = Split(line);
  ASSERT_EQ(40u, r.arguments.size());
  EXPECT_EQ("1", r.arguments[0]);
  EXPECT_EQ("40", r.arguments[39]);
  // A trailing comma beyond the fortieth argument is not looked at.
  EXPECT_FALSE(Split(line + ",").formatError);
}

TEST(SplitArguments, LongLinesStayInTheirBuffers) {
  std::string line(LineBufferSize * 2, 'x');
  SplitResult r = Split(line);
  ASSERT_EQ(1u, r.arguments.size());
  EXPECT_EQ(LineBufferSize - 1, r.arguments[0].size());
  std::string commas;
  for (u32 i = 0; i < LineBufferSize; ++i) commas += "a,";
  EXPECT_EQ(40u, Split(commas).arguments.size());
}

TEST(SplitArguments, ArbitraryBytesNeverOverrunTheBuffers) {
  // Lines made of the bytes the splitter cares about, double-byte lead bytes
  // among them, up to the buffer's length; the sanitizer build checks the
  // accesses.
  const char alphabet[] = {'\'', '"', '[', ']', ',', ' ', '\t', 'a', '*', '\x81', '\x5b', '\x5d', '\xe0', '=', '.'};
  u32 seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 3000; ++round) {
    u32 length = next() % (round < 2900 ? 64 : LineBufferSize + 16);
    std::string line;
    for (u32 i = 0; i < length; ++i) line += alphabet[(next() >> 16) % sizeof alphabet];
    SplitResult r = Split(line);
    EXPECT_LE(r.arguments.size(), MaxArguments);
    FindMacroByPrefix(line.c_str());
    IsAssignmentStatement(line.c_str());
  }
}

TEST(BuiltinTable, HoldsTheHundredTwentyDefinitions) {
  u32 n = 0;
  while (BuiltinCommandTable[n][0]) {
    std::string text = BuiltinCommandTable[n];
    ASSERT_GE(text.size(), 5u) << n;
    EXPECT_EQ('{', text.front()) << text;
    EXPECT_EQ('}', text.back()) << text;
    EXPECT_EQ('\r', text[text.size() - 2]) << text;
    ++n;
  }
  EXPECT_EQ(BuiltinCommandCount, n);
}

TEST(BuiltinTable, LookupFindsTheLongestNameThatFits) {
  HeadlessDriver driver;  // start-up loads the built-ins into the macro store
  ASSERT_TRUE(driver.Start(""));
  struct Case {
    const char* statement;
    const char* name;
    u8 code;
  } cases[] = {
      {"DB100", "DB", 0xA3},   {"db 100", "DB", 0xA3},  {"D 100", "D", 0xA3},     {"DEF x", "DEF", 0xCB},
      {"#define x", "#DEFINE", 0xCB}, {"%qmv", "%QMV", 0xC5}, {">>log", ">>", 0x9D}, {">log", ">", 0x9E},
      {"<cmd", "<", 0x9F},     {"ESC", "ESC", 0xDF},    {"ES 100", "ES", 0xB0},   {"E 100", "E", 0xB0},
      {"pib 3", "PIB", 0xAC},  {"TRACE", "T", 0xB1},    {"TRG 1", "TRG", 0xE6},   {"?1+1", "?", 0xB9},
      {"VAL 1", "VAL", 0xB9},  {"}ELSE{", "}ELSE{", 0x86}, {"while{x", "WHILE{", 0x82}, {"*", "*", 0x96},
      {"P", "P", 0xD5},        {"PRMPT#", "PRMPT", 0xA2}, {"UPUSH", "UPUSH", 0xC8}, {"N 10", "N", 0xCC},
      {"NC", "NC", 0xEA},      {"BC", "BC", 0xCD},      {"!", "!", 0xB6},         {"PROF", "PROF", 0xBD},
  };
  for (const Case& c : cases) {
    const char* entry = FindMacroByPrefix(c.statement);
    ASSERT_NE(nullptr, entry) << c.statement;
    EXPECT_STREQ(c.name, entry) << c.statement;
    EXPECT_EQ(c.code, static_cast<u8>(MacroEntryBody(entry)[0])) << c.statement;
  }
  EXPECT_STREQ("EXIT %0\r", MacroEntryBody(FindMacroByPrefix("Q 5")));  // body lines end in CR
  EXPECT_EQ(nullptr, FindMacroByPrefix("ZZZ"));
  EXPECT_EQ(nullptr, FindMacroByPrefix("1234"));
}

TEST(OpcodeTable, EachCommandHasItsHandlerAndOtherSlotsTheCommandError) {
  struct Case {
    u8 opcode;
    OpcodeHandler handler;
  } bound[] = {
      {0xA0, CmdAssemble},       {0xA1, CmdBreakPoint},    {0xA2, CmdPrompt},          {0xA3, CmdDump},
      {0xA4, CmdSymbolList},     {0xA5, CmdSearch},        {0xA6, CmdFill},            {0xA7, CmdGo},
      {0xA8, CmdCalculate},      {0xA9, CmdBackTrace},     {0xAA, CmdUnassemble},      {0xAB, CmdMove},
      {0xAC, CmdPortIn},         {0xAD, CmdPortOut},       {0xAE, CmdExit},            {0xAF, CmdLoad},
      {0xB0, CmdEnter},          {0xB1, CmdTrace},         {0xB2, CmdCompare},         {0xB3, CmdRegister},
      {0xB4, CmdOption},         {0xB5, CmdHelp},          {0xB9, CmdEvaluate},        {0xBA, CmdInspect},
      {0xBB, CmdVersion},        {0xBF, CmdReset},         {0xC0, CmdHardwareBreak},   {0xC1, CmdRealtimeMonitor},
      {0xC2, CmdTraceDisplay},   {0xC3, CmdInit},          {0xC5, CmdQmv},             {0xC6, CmdRealtimeCount},
      {0xC7, CmdNdpRegisters},   {0xC8, CmdUPush},         {0xC9, CmdUPop},            {0xCA, CmdUEnd},
      {0xCB, CmdDefine},         {0xCC, CmdRadix},         {0xCD, CmdBreakSet},        {0xCE, CmdWrite},
      {0xCF, CmdRead},           {0xD0, CmdMem},           {0xD2, CmdTime},            {0xD3, CmdView},
      {0xD5, CmdStepOver},       {0xD6, CmdWatch},         {0xD7, CmdWatchDelete},     {0xD8, CmdStatus},
      {0xDB, CmdTraceStop},      {0xDC, CmdTraceGo},       {0xDD, CmdCprRegisters},    {0xDF, CmdEscape},
      {0xE0, CmdAlloc},          {0xE1, CmdMap},           {0xE5, CmdTraceMode},       {0xE6, CmdTrigger},
      {0xE7, CmdSystemCall},     {0xE9, CmdEnvironment},   {0xEA, CmdNc},
  };
  bool hasCommand[OpcodeCount] = {};
  for (const Case& c : bound) {
    EXPECT_EQ(c.handler, OpcodeHandlerTable[c.opcode - 0xA0]) << std::hex << int(c.opcode);
    hasCommand[c.opcode - 0xA0] = true;
  }
  for (u32 i = 0; i < OpcodeCount; ++i)
    if (!hasCommand[i]) {
      EXPECT_EQ(&CommandError, OpcodeHandlerTable[i]) << std::hex << 0xA0 + i;
    }
}

// Lines run by ExecuteLine inside the core.
class Executor : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(driver.Start("")); }

  struct Outcome {
    bool returned;  // false: the line was abandoned by an abort
    int error;
    std::string output;
  };

  Outcome Execute(const std::string& line) {
    Outcome o{false, -1, {}};
    u32 mark = OutputMark();
    driver.RunInCore([&] {
      StrCopyBounded(LineBuffer, LineBufferSize, Utf8ToCp932(line).c_str());
      o.error = ExecuteLine();
      o.returned = true;
    });
    o.output = Cp932ToUtf8(OutputSince(mark));
    return o;
  }
  HeadlessDriver driver;
};

TEST_F(Executor, StatementsAndTheirOutcomes) {
  struct Case {
    const char* line;
    bool returned;
    int error;
    const char* output;
    const char* commandLine;  // the rebuilt line (null: not checked)
  } cases[] = {
      {"", true, 0, "", nullptr},
      {"* just a comment, really", true, 0, "", nullptr},
      {"wr 100,20", true, 1, kFormatError, "WR 100,20"},  // a file and a start, no end
      {"WR100", true, 1, kFormatError, "WR100"},
      {"wr  1000 ,  20", true, 1, kFormatError, "WR  1000,20"},
      {"zzz 1,2", true, 1, kCommandError, "zzz 1,2"},  // not found: opcode 0xFF
      {".", true, 1, kCommandError, nullptr},
      {",", true, 1, kCommandError, ","},
      {"!", true, 1, kCommandError, "!"},  // a slot without a command
      {"FS", true, 1, kCommandError, "FS"},
      {"VAL=3", true, 1, "\n Ｃの変数が見つかりません", "VAL=3"},  // not an assignment: "=3" is no expression
      {"}", true, 1, "", nullptr},  // no block open: error word, no message
      {"&reset", true, 1, "\nEmulator is not open (invalid handle)", nullptr},  // no emulator connected here
      {"{", true, 1, "", nullptr},  // a definition without a name
      {"MEM", true, 0, "", "MEM"},
      {"mem", true, 0, "", "MEM"},
      {"LIST", true, 0, "", nullptr},
      // Failures that abandon the line.
      {"DB 100,", false, -1, kFormatError, nullptr},
      {"'abc", false, -1, kFormatError, nullptr},
      {"BREAK", false, -1, kCommandError, nullptr},  // a keyword leaving the error word
      {"A==5", false, -1, "\n アドレス指定が誤りです", "A==5"},  // the line assembler's bad address
  };
  for (const Case& c : cases) {
    Outcome o = Execute(c.line);
    EXPECT_EQ(c.returned, o.returned) << c.line;
    if (c.returned) {
      EXPECT_EQ(c.error, o.error) << c.line;
    }
    EXPECT_EQ(c.output, o.output) << c.line;
    if (c.commandLine) {
      EXPECT_EQ(Utf8ToCp932(c.commandLine), CommandLine) << c.line;
    }
    if (c.returned) {
      EXPECT_EQ(0, ErrorWord) << c.line;  // kept in LastCommandError
    }
    ErrorWord = 0;
  }
}

TEST_F(Executor, AssignmentWithoutSuchARegisterBecomesASymbolDefinition) {
  // No register "A": the text defines the symbol A.
  Outcome o = Execute("A=5");
  EXPECT_TRUE(o.returned);
  EXPECT_EQ("\n シンボルを登録しました", o.output);
  EXPECT_EQ("A=5", std::string(CommandLine));
  EXPECT_TRUE(IsAssignmentStatement(" \tR3=5"));
  EXPECT_TRUE(IsAssignmentStatement("_pc=0"));
  EXPECT_FALSE(IsAssignmentStatement("VAL=3"));
  EXPECT_FALSE(IsAssignmentStatement("val=3"));
  EXPECT_FALSE(IsAssignmentStatement("g=100"));
  EXPECT_FALSE(IsAssignmentStatement("A==5"));
  EXPECT_FALSE(IsAssignmentStatement("A =5"));
  EXPECT_FALSE(IsAssignmentStatement("=5"));
}

TEST_F(Executor, HelpContextFollowsTheCommandRun) {
  Execute("MEM");
  EXPECT_EQ(0xD0 - 0x80, HelpContext);
  Execute("zzz");
  EXPECT_EQ(0, HelpContext);  // the command error clears it
  Execute("* note");
  EXPECT_EQ(0x96 - 0x80, HelpContext);
}

TEST_F(Executor, LastCommandErrorAndBreakCodeAfterEachLine) {
  RunCommand(driver, "MEM");
  EXPECT_EQ(0, LastCommandError);
  RunCommand(driver, "zzz");
  EXPECT_EQ(1, LastCommandError);
  RunCommand(driver, "MEM");
  EXPECT_EQ(0, LastCommandError);
  // An abandoned line counts as failed; a stale break code goes with it.
  CommandBreakCode = 0xFC;
  EXPECT_EQ("\n コマンドのフォーマットが不正です", RunCommand(driver, "D 1,"));
  EXPECT_EQ(1, LastCommandError);
  EXPECT_EQ(0, CommandBreakCode);
  EXPECT_EQ(0, ErrorWord);
  // A background go's code outlives an abort: the target still runs.
  CommandBreakCode = 0xFE;
  RunCommand(driver, "'x");
  EXPECT_EQ(0xFE, CommandBreakCode);
  CommandBreakCode = 0;
}

TEST_F(Executor, TypedErrorsShowTheirTexts) {
  EXPECT_EQ("\n コマンド エラー", RunCommand(driver, "zzz"));
  EXPECT_EQ("\n コマンドのフォーマットが不正です", RunCommand(driver, "BP 1,[a] b"));
  EXPECT_EQ("\n コマンドのフォーマットが不正です", RunCommand(driver, "D 1000,"));
  EXPECT_EQ("", RunCommand(driver, "*"));
  EXPECT_EQ(WaitForKey, driver.WaitState());
}

TEST_F(Executor, AFailedLineDropsPendingPastedInput) {
  std::string longText(2000, 'x');
  EXPECT_EQ(1023u, SetCommandText(longText.c_str(), 0));
  EXPECT_EQ(nullptr, PendingInputText);
  SetCommandText("MEM", 1);
  EXPECT_STREQ("MEM", PendingInputText);
  // Looked at right after the line: the key reader takes pending input as
  // soon as the core waits for a key again.
  auto pendingAfter = [&](const char* line) {
    const char* pending = "unset";
    driver.RunInCore([&] {
      StrCopyBounded(LineBuffer, LineBufferSize, line);
      ExecuteLine();
      pending = PendingInputText;
    });
    return pending;
  };
  EXPECT_NE(nullptr, pendingAfter("MEM"));  // success keeps it
  SetCommandText("MEM", 1);
  EXPECT_EQ(nullptr, pendingAfter("zzz"));
  SetCommandText("MEM", 1);
  Execute("D 1,");  // an abandoned line too
  EXPECT_EQ(nullptr, PendingInputText);
  ErrorWord = 0;
}

TEST_F(Executor, QRunsExitThroughItsTextMacro) {
  RunCommand(driver, "Q 5");
  EXPECT_TRUE(driver.Exited());
  ASSERT_FALSE(driver.requests.empty());
  EXPECT_EQ(RequestExit, driver.requests.back().code);
  EXPECT_STREQ("EXIT 5", CommandLine);
}

}  // namespace
