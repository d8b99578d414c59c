// Each key code and modifier reaching its handler slot, through the
// headless driver; the ^Q prefix, the requests the keys raise, user strings
// and the internal commands.
#include <gtest/gtest.h>

#include <array>

#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/runtime/front_end_protocol.h"
#include "core/keys/key_handlers.h"
#include "core/keys/key_maps.h"
#include "core/keys/key_reader.h"
#include "core/keys/line_editor.h"
#include "core/console/output_history.h"
#include "core/runtime/parse.h"
#include "core/target/target_run_state.h"
#include "core/keys/user_strings.h"
#include "core/runtime/pending_input.h"
#include "batch/headless_driver.h"

namespace {

// Sends keys to a headless driver and looks at what the core did with them: the slot number in
// LastKeyHandlerSlot, the requests raised, the edited line or the scrolled view. A map turns a key
// into a slot; a character without an entry goes to the reader instead. The slot variable keeps
// its last value, so it is set to -1 before the keys whose slot is checked. Where the core itself
// has to read a key, RunInCore starts the read and comes back while it waits, and the key is sent
// afterwards.
enum : u16 { Shift = 0x01, Ctrl = 0x10 };
// Each name counts on from the one before, so the order matters: RollUp 0x36 runs up to Help 0x3F,
// and F1 0x62 up to F10 0x6B.
enum : u16 {
  RollUp = 0x36, RollDown, Ins, Del, Up, Left, Right, Down, Home, Help,
  F1 = 0x62, F2, F3, F4, F5, F6, F7, F8, F9, F10
};

// A slot of -1 means that no handler ran, whereas 0 is the empty handler, which takes the key and
// does nothing with it.
struct KeyCase {
  const char* name;
  u16 character, keyCode, modifiers;
  int slot;
};

// A failed start gives -2, which none of the tables expects, so it cannot pass for the -1 of a key
// without a handler.
int SlotOf(const KeyCase& k) {
  HeadlessDriver driver;
  if (!driver.Start("")) return -2;
  LastKeyHandlerSlot = -1;
  driver.SendKey(k.character, k.keyCode, k.modifiers);
  return LastKeyHandlerSlot;
}

TEST(KeyHandlers, ControlCharactersAndCtrlDigitsReachTheirSlots) {
  const KeyCase cases[] = {
      {"^A", 1, 0, Ctrl, 10},  {"^B", 2, 0, Ctrl, 21},  {"^C", 3, 0, Ctrl, 17},  {"^D", 4, 0, Ctrl, 24},
      {"^E", 5, 0, Ctrl, 18},  {"^F", 6, 0, Ctrl, 19},  {"^G", 7, 0, Ctrl, 22},  {"^I", 9, 0, Ctrl, 11},
      {"^J", 10, 0, Ctrl, 12}, {"^L", 12, 0, Ctrl, 20}, {"^O", 15, 0, Ctrl, 13}, {"^P", 16, 0, Ctrl, 14},
      {"^Q", 17, 0, Ctrl, 15}, {"^R", 18, 0, Ctrl, 16}, {"^S", 19, 0, Ctrl, 23}, {"^U", 21, 0, Ctrl, 65},
      {"^V", 22, 0, Ctrl, 26}, {"^W", 23, 0, Ctrl, 27}, {"^X", 24, 0, Ctrl, 25}, {"^Z", 26, 0, Ctrl, 28},
      // no map entry: the character goes to the editor, no handler runs
      {"^H", 8, 0, Ctrl, -1},  {"^K", 11, 0, Ctrl, -1}, {"^M", 13, 0, Ctrl, -1}, {"^T", 20, 0, Ctrl, -1},
      // without Ctrl held a control character is not mapped
      {"TAB", 9, 0, 0, -1},    {"^A plain", 1, 0, 0, -1},
      {"Ctrl+0", '0', 0, Ctrl, 50}, {"Ctrl+1", '1', 0, Ctrl, 51}, {"Ctrl+2", '2', 0, Ctrl, 52},
      {"Ctrl+3", '3', 0, Ctrl, 53}, {"Ctrl+4", '4', 0, Ctrl, 39}, {"Ctrl+5", '5', 0, Ctrl, 54},
      {"Ctrl+6", '6', 0, Ctrl, 55}, {"Ctrl+7", '7', 0, Ctrl, 56}, {"Ctrl+8", '8', 0, Ctrl, 57},
      // '9' has no entry in the digit map: slot 0 swallows it
      {"Ctrl+9", '9', 0, Ctrl, 0},  {"Ctrl+:", ':', 0, Ctrl, -1}, {"Ctrl+a", 'a', 0, Ctrl, -1},
  };
  for (const KeyCase& k : cases) EXPECT_EQ(k.slot, SlotOf(k)) << k.name;
}

TEST(KeyHandlers, FunctionKeysReachTheirSlotsPlainShiftAndCtrl) {
  struct Row {
    const char* name;
    u16 code;
    int plain, shift, ctrl;
  };
  // A handler can serve several keys: plain F2 shares slot 13 with ^O, and Ctrl+F2 shares slot 21
  // with ^B. DEL and HELP ignore the modifiers, and Ctrl with ROLL UP or ROLL DOWN ends in the
  // empty slot 0.
  const Row rows[] = {
      {"ROLL UP", RollUp, 17, 68, 0}, {"ROLL DOWN", RollDown, 16, 69, 0}, {"INS", Ins, 1, 70, 71},
      {"DEL", Del, 2, 2, 2},          {"up", Up, 18, 3, 35},              {"left", Left, 23, 7, 36},
      {"right", Right, 24, 6, 37},    {"down", Down, 25, 4, 58},          {"HOME", Home, 29, 30, 30},
      {"HELP", Help, 34, 34, 34},     {"F1", F1, 38, 63, 59},             {"F2", F2, 13, 64, 21},
      {"F3", F3, 40, 9, 31},          {"F4", F4, 41, 8, 32},              {"F5", F5, 42, 5, 60},
      {"F6", F6, 11, 67, 11},         {"F7", F7, 43, 65, 27},             {"F8", F8, 44, 66, 26},
      {"F9", F9, 45, 48, 22},         {"F10", F10, 46, 47, 33},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.plain, SlotOf({r.name, 0, r.code, 0, 0})) << r.name;
    EXPECT_EQ(r.shift, SlotOf({r.name, 0, r.code, Shift, 0})) << "Shift+" << r.name;
    EXPECT_EQ(r.ctrl, SlotOf({r.name, 0, r.code, Ctrl, 0})) << "Ctrl+" << r.name;
  }
  // The other codes of the function keys, and 0xAE for HOME/CLR.
  EXPECT_EQ(63, SlotOf({"0x82 Shift", 0, 0x82, Shift, 0}));
  // 0x9B acts as F10: its low digit gives 11 - 2 + 11 = 20, the same map index as 0x6B, just as
  // 0x82 gives 11 like F1.
  EXPECT_EQ(33, SlotOf({"0x9B Ctrl", 0, 0x9B, Ctrl, 0}));
  EXPECT_EQ(46, SlotOf({"0x8B plain", 0, 0x8B, 0, 0}));
  EXPECT_EQ(29, SlotOf({"0xAE", 0, 0xAE, 0, 0}));
  // An unknown key code runs the empty slot 0.
  EXPECT_EQ(0, SlotOf({"0x40", 0, 0x40, 0, 0}));
}

TEST(KeyHandlers, MapScanCodeCoversEveryCode) {
  // The counter is an int because a u8 would wrap from 255 to 0 and the loop would not end.
  for (int code = 0; code < 256; ++code) {
    int expected = 0;
    // The editing keys take map indices 1 to 10: RollUp gives 0x36 - 0x35 = 1 and Help gives 0x3F
    // - 0x35 = 10.
    if (code >= 0x36 && code <= 0x3F) expected = code - 0x35;
    // Three code ranges share the indices 11 to 20, so 0x65, 0x85 and 0x95 all give 5 - 2 + 11 =
    // 14.
    if ((code >= 0x62 && code <= 0x6B) || (code >= 0x82 && code <= 0x8B) || (code >= 0x92 && code <= 0x9B))
      expected = (code & 0x0F) - 2 + 11;
    // The same index as Home, 0x3E - 0x35 = 9.
    if (code == 0xAE) expected = 9;
    EXPECT_EQ(expected, MapScanCode(static_cast<u8>(code))) << code;
  }
}

// Key mode 2 (single-key prompts): its own control and function-key maps.
TEST(KeyHandlers, KeyMode2UsesItsOwnMaps) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  struct Mode2Case {
    u16 character, keyCode, modifiers;
    int slot;
    // GetKey's return value: 27 for the keys here that reach a handler other than slot 0, 0 for
    // the empty slot, and the character itself when nothing is mapped.
    u8 result;
  };
  const Mode2Case cases[] = {
      {1, 0, Ctrl, 8, 27},     {22, 0, Ctrl, 1, 27},   {24, 0, Ctrl, 4, 27},   {5, 0, Ctrl, 3, 27},
      {0, F1, 0, 63, 27},      {0, F6, 0, 65, 27},     {0, F7, Shift, 66, 27}, {0, RollUp, Ctrl, 3, 27},
      {0, Home, 0, 0, 0},      {'1', 0, Ctrl, -1, '1'},  // no digit map in key mode 2
  };
  for (const Mode2Case& c : cases) {
    // Neither -2 nor 0xEE is an expected value, so a read that did not finish would fail the
    // checks.
    int slot = -2;
    u8 result = 0xEE;
    u8 letter = 0;
    // GetKey waits in here until SendKey below delivers the key, so the locals captured by
    // reference must outlive that call.
    driver.RunInCore([&] {
      // This runs inside the editor's own key wait, where the depth is already above 0 and a
      // nested read would run no handlers. Both values are put back because the editor goes on
      // with them afterwards.
      u16 depth = KeyReaderDepth, mode = KeyMode;
      KeyReaderDepth = 0;  // as a prompt reading keys at command level
      KeyMode = 2;
      LastKeyHandlerSlot = -1;
      result = GetKey();
      slot = LastKeyHandlerSlot;
      letter = PendingCommandLetter;
      KeyReaderDepth = depth;
      KeyMode = mode;
    });
    driver.SendKey(c.character, c.keyCode, c.modifiers);
    EXPECT_EQ(c.slot, slot) << c.character << "/" << c.keyCode;
    EXPECT_EQ(c.result, result) << c.character << "/" << c.keyCode;
    // The handler in slot 8 also leaves a command letter behind, here 'a' for ^A.
    if (c.slot == 8) {
      EXPECT_EQ('a', letter);
    }
    driver.SendKey(13);  // ends the (empty) line the editor holds
  }
}

TEST(KeyHandlers, VezoRebindsCtrlEAndCtrlX) {
  struct Case {
    const char* options;
    u16 character;
    int slot;
  };
  // Either letter case turns the option on. -TX and an empty option string keep the usual slots,
  // 18 for ^E and 25 for ^X.
  const Case cases[] = {
      {"-TVEZO", 5, 62}, {"-TVEZO", 24, 61}, {"-tvezo", 5, 62}, {"-TX", 5, 18}, {"", 24, 25},
  };
  for (const Case& c : cases) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start(c.options));
    LastKeyHandlerSlot = -1;
    driver.SendKey(c.character, 0, Ctrl);
    EXPECT_EQ(c.slot, LastKeyHandlerSlot) << c.options << " " << c.character;
  }
  // In the command line the rebound keys recall older and newer lines.
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start("-TVEZO"));
  driver.TypeLine("j1");
  driver.TypeLine("j2");
  // The first ^E recalls j2, the newest line, and the second goes on to j1; ^X then steps forward
  // to j2.
  driver.SendKey(5, 0, Ctrl);
  driver.SendKey(5, 0, Ctrl);
  EXPECT_EQ("j1", std::string(LineEditorState.line, LineEditorState.length));
  driver.SendKey(24, 0, Ctrl);
  EXPECT_EQ("j2", std::string(LineEditorState.line, LineEditorState.length));
}

TEST(KeyHandlers, ReadMappedKeyGivesFunctionKeyNumbers) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  struct Case {
    u16 character, keyCode, modifiers;
    // The key's map index, or 0 for a plain character, which then arrives in character_out.
    int number;
    u8 character_out;
  };
  // A control character gives the number of the key whose slot it shares in the ordinary map: ^R
  // gives 2 like ROLL DOWN (both slot 16), and ^E gives 5 like the up key (both slot 18).
  const Case cases[] = {
      {3, 0, Ctrl, 1, 0},  {18, 0, Ctrl, 2, 0}, {5, 0, Ctrl, 5, 0}, {19, 0, Ctrl, 6, 0},
      {4, 0, Ctrl, 7, 0},  {24, 0, Ctrl, 8, 0}, {0, F1, 0, 11, 0},  {0, Home, Shift, 9, 0},
      {'x', 0, 0, 0, 'x'}, {13, 0, 0, 0, 13},
  };
  for (const Case& c : cases) {
    int number = -1;
    u8 out = 0xEE;
    driver.RunInCore([&] { number = ReadMappedKey(&out); });
    driver.SendKey(c.character, c.keyCode, c.modifiers);
    EXPECT_EQ(c.number, number) << c.character << "/" << c.keyCode;
    if (c.number == 0) {
      EXPECT_EQ(c.character_out, out) << c.character;
    }
  }
}

// The editor's wait counts as depth 1, so a GetKey started inside it runs at depth 2, where keys
// are read but not acted on. ^C comes back as the character 3; F10 has no character to give, so
// the result is 0.
TEST(KeyHandlers, HandlersRunOnlyAtReaderDepthOne) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  u8 result = 0;
  LastKeyHandlerSlot = -1;
  driver.RunInCore([&] { result = GetKey(); });  // nested inside the editor's key wait
  driver.SendKey(3, 0, Ctrl);
  EXPECT_EQ(3, result);  // the character itself
  EXPECT_EQ(-1, LastKeyHandlerSlot);
  // A function key at depth 2 is dropped.
  result = 0xEE;
  driver.RunInCore([&] { result = GetKey(); });
  driver.SendKey(0, F10, 0);
  EXPECT_EQ(0, result);
  EXPECT_EQ(-1, LastKeyHandlerSlot);
}

TEST(KeyHandlers, EscWhileTheTargetRunsIsABreakRequest) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  // The typed z is there to show that Esc leaves the line alone while the target runs.
  driver.TypeText("z");
  EscLatch = 0;
  TargetRunState = 1;
  driver.SendKey(27);
  EXPECT_EQ(1, EscLatch);
  EXPECT_EQ("z", std::string(LineEditorState.line, LineEditorState.length));
  // The run keys refuse while the target runs.
  LastKeyHandlerSlot = -1;
  driver.statusTexts.clear();
  driver.SendKey(0, F10, 0);
  // The key still reaches its handler; the refusal shows in the status text and in the line
  // staying as it was.
  EXPECT_EQ(46, LastKeyHandlerSlot);
  driver.Heartbeat();
  ASSERT_FALSE(driver.statusTexts.empty());
  EXPECT_EQ("ﾀｰｹﾞｯﾄCPUは実行中です", driver.statusTexts.back());
  EXPECT_EQ("z", std::string(LineEditorState.line, LineEditorState.length));  // not emptied
  // The state is a global that no fixture resets in this test, and the last key needs a stopped
  // target.
  TargetRunState = 0;
  EscLatch = 0;
  driver.SendKey(0, F10, 0);  // stopped: the line is emptied for the step
  EXPECT_EQ("", std::string(LineEditorState.line, LineEditorState.length));
}

TEST(KeyHandlers, KeyReadsOutsideTheCoroutineNeverWait) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  // A wait has to suspend the core's coroutine, and the test body does not run in it, so the
  // readers answer at once: Esc, an empty line or 0.
  EXPECT_EQ(27, GetKey());  // on the front end's stack
  u8 out = 0;
  EXPECT_EQ(0, ReadMappedKey(&out));
  EXPECT_EQ(27, out);
  // Starts as "x" so that the empty result proves the buffer was written.
  char line[EditLineSize] = "x";
  ReadKeyboardLine(line);
  EXPECT_STREQ("", line);
  EXPECT_EQ(0, EditLine(line, 255, 0x80));
  EXPECT_EQ(0, PollKey());
}

struct RequestCase {
  const char* name;
  // Character, key code and modifiers, in the order SendKey takes them.
  std::vector<std::array<u16, 3>> keys;
  std::vector<u16> requests;
};

TEST(KeyHandlers, KeysRaiseTheirRequests) {
  // ^J and ^P raise nothing unless ^Q comes just before them; the x in "^Q x ^J" uses the prefix
  // up.
  const RequestCase cases[] = {
      {"F2 next window", {{0, F2, 0}}, {RequestNextWindow}},
      {"Ctrl+F2 previous window", {{0, F2, Ctrl}}, {RequestNextWindow}},
      {"^O next window", {{15, 0, Ctrl}}, {RequestNextWindow}},
      {"^J alone", {{10, 0, Ctrl}}, {}},
      {"^Q ^J layout", {{17, 0, Ctrl}, {10, 0, Ctrl}}, {RequestReloadLayout}},
      {"^P alone", {{16, 0, Ctrl}}, {}},
      {"^Q ^P show PC", {{17, 0, Ctrl}, {16, 0, Ctrl}}, {RequestShowPc}},
      {"^Q x ^J", {{17, 0, Ctrl}, {'x', 0, 0}, {10, 0, Ctrl}}, {}},
      {"^Q ^L in the command line finds again", {{17, 0, Ctrl}, {12, 0, Ctrl}}, {RequestFind}},
      {"^Q ^F find", {{17, 0, Ctrl}, {6, 0, Ctrl}}, {RequestFind}},
      {"^L find again", {{12, 0, Ctrl}}, {RequestFind}},
      {"F4 find", {{0, F4, 0}}, {RequestFind}},
      {"Ctrl+F4 find next", {{0, F4, Ctrl}}, {RequestFind}},
      {"Shift+F10 options", {{0, F10, Shift}}, {RequestOptionDialog}},
      {"Ctrl+F1 maximise", {{0, F1, Ctrl}}, {RequestMaximise}},
      {"Shift+INS paste", {{0, Ins, Shift}}, {RequestPaste}},
      {"Ctrl+INS page copy", {{0, Ins, Ctrl}}, {RequestPageCopy}},
      {"HELP", {{0, Help, 0}}, {RequestHelp}},
  };
  for (const RequestCase& c : cases) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start(""));
    driver.requests.clear();
    for (const auto& k : c.keys) driver.SendKey(k[0], k[1], k[2]);
    std::vector<u16> codes = driver.RequestCodes();
    // Modifier changes post legend requests of their own, which say nothing about the key under
    // test.
    std::erase(codes, RequestLegend);
    EXPECT_EQ(c.requests, codes) << c.name;
    if (!driver.requests.empty() && driver.requests[0].code == RequestNextWindow) {
      // Both directions raise the same request, so the flag tells them apart. The expected value
      // comes from the case's name: one that starts with "Ctrl" means previous, so renaming a case
      // can change what is tested.
      EXPECT_EQ(std::string(c.name).starts_with("Ctrl") ? 1 : 0, driver.requests[0].params.windowStep.previous)
          << c.name;
    }
  }
}

// Typed input text keeps a ^Q for its next character (a menu's ^Q ^F
// finds), while a text's first character cancels a ^Q typed before it.
TEST(KeyHandlers, CtrlQInPendingTextReachesItsNextCharacter) {
  struct Case {
    const char* name;
    std::vector<std::array<u16, 3>> typedFirst;
    // In these texts \x11 is ^Q, \x06 is ^F and \x10 is ^P.
    const char* text;
    std::vector<u16> requests;
  } cases[] = {
      {"^Q ^F as text finds", {}, "\x11\x06", {RequestFind}},
      {"^Q ^P as text shows the PC", {}, "\x11\x10", {RequestShowPc}},
      {"typed ^Q, then ^P as text", {{17, 0, Ctrl}}, "\x10", {}},
      {"^Q x ^P as text", {}, "\x11x\x10", {}},
  };
  for (const Case& c : cases) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Start(""));
    for (const auto& k : c.typedFirst) driver.SendKey(k[0], k[1], k[2]);
    // Cleared after the typed keys, so that the requests counted come from the text.
    driver.requests.clear();
    SetCommandText(c.text, 1);
    driver.RunInterpreter();
    std::vector<u16> codes = driver.RequestCodes();
    std::erase(codes, RequestLegend);
    EXPECT_EQ(c.requests, codes) << c.name;
  }
}

class KeyConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Start(""));
    driver.RunInCore([] {
      for (int i = 0; i < 100; ++i) ConsolePrintf("\nline %d", i);
    });
    driver.SendKey(13);
  }
  // Tells whether a scroll would still move the view, without leaving it moved; false for
  // ScrollTop means the view is at the top already. ScrollCommandArea does the real scroll, so the
  // view's end and its bottom flag are saved first and put back.
  bool ScrollMoves(ScrollKind kind) {
    bool moved = true;
    driver.RunInCore([&] {
      u32 end = OutputHistory.viewEnd;
      bool notAtBottom = OutputHistory.notAtBottom;
      moved = ScrollCommandArea(kind);
      OutputHistory.viewEnd = end;  // leave the view where the keys put it
      OutputHistory.notAtBottom = notAtBottom;
    });
    return moved;
  }
  HeadlessDriver driver;
};

TEST_F(KeyConsole, CtrlQThenCtrlRGoesToTheTopAndCtrlRAlonePagesUp) {
  driver.SendKey(18, 0, Ctrl);  // ^R: page up
  EXPECT_TRUE(OutputHistory.notAtBottom);
  EXPECT_TRUE(ScrollMoves(ScrollTop));
  driver.SendKey(17, 0, Ctrl);  // ^Q
  driver.SendKey(18, 0, Ctrl);  // ^R: top
  EXPECT_FALSE(ScrollMoves(ScrollTop));
  driver.SendKey(17, 0, Ctrl);
  driver.SendKey(3, 0, Ctrl);  // ^Q ^C: bottom
  EXPECT_FALSE(OutputHistory.notAtBottom);
}

TEST_F(KeyConsole, TheKeyAfterTheNextIsNotAffectedByCtrlQ) {
  driver.SendKey(17, 0, Ctrl);  // ^Q
  driver.SendKey('x');          // takes the prefix
  driver.SendKey(18, 0, Ctrl);  // ^R: a plain page up
  EXPECT_TRUE(OutputHistory.notAtBottom);
  // One page up is short of the top, so a scroll there still moves; had the prefix survived the x,
  // the view would be at the top already.
  EXPECT_TRUE(ScrollMoves(ScrollTop));
  EXPECT_EQ(0, CtrlQPrefix);
}

TEST_F(KeyConsole, LineKeysScrollTheCommandAreaAndTypingReturnsToTheBottom) {
  int bottom = ScreenRows - 1;
  driver.SendKey(0, Up, 0);
  EXPECT_EQ("line 99", driver.Row(bottom));
  driver.SendKey(0, Down, 0);
  EXPECT_EQ(">", driver.Row(bottom));
  driver.SendKey(0, RollDown, 0);  // page up
  driver.TypeText("ab");
  EXPECT_FALSE(OutputHistory.notAtBottom);
  EXPECT_EQ(">ab", driver.Row(bottom));
}

TEST(KeyUserStrings, ShiftCtrlFunctionKeysTypeTheirStrings) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  // Indices count from 0, so 2 belongs to F3. The string is typed into the line without ending it,
  // which is why Enter is sent further down.
  driver.RunInCore([] { SetUserString(2, "Z 100"); });
  driver.SendKey(0, F3, Shift | Ctrl);  // user string 13
  EXPECT_EQ(">Z 100", driver.CommandAreaRows().back());
  driver.SendKey(0, F4, Shift | Ctrl);  // none for 14: nothing
  EXPECT_EQ(">Z 100", driver.CommandAreaRows().back());
  driver.SendKey(13);
  EXPECT_STREQ("Z 100", LastKeyboardLine);
  // A string is cut at the size it is handed over in, never split inside a
  // double-byte character.
  std::string longText(1022, 'x');
  longText += "\x93\xfa";  // a pair at bytes 1022 and 1023
  SetUserString(0, longText.c_str());
  // 1022 bytes and the pair make 1024. Cutting at 1023 would leave the lead byte alone, so both
  // bytes go and 1022 remain.
  EXPECT_EQ(1022u, std::string(UserStrings[0]).size());
}

TEST(KeyUserStrings, PendingTextIsTypedWithCtrlForControlCharacters) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  // The literal is split after \x01 because e is a hex digit, and \x01e would be read as one
  // character.
  driver.RunInCore([] { PendingInputText = "*b\r\ncd\x01" "e\x06\tf"; });
  driver.SendKey(0);  // wakes the reader
  EXPECT_STREQ("*b", LastKeyboardLine);  // a comment: the rest is kept
  // ^A (slot 10) moved to the line's start: 'e' goes in front; ^F (slot 19)
  // to the end; a TAB stays a TAB
  EXPECT_EQ(std::string("ecd\tf"), std::string(LineEditorState.line, LineEditorState.length));
}

TEST(KeyInternalCommands, BitFifteenMarksAnInternalCommand) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.RunInCore([] {
    for (int i = 0; i < 60; ++i) ConsolePrintf("\nline %d", i);
  });
  driver.SendInternal(0x8003);  // page up
  EXPECT_TRUE(OutputHistory.notAtBottom);
  // The slot is empty again once the command has been taken.
  EXPECT_EQ(0, KeySlots.keyCode);
  driver.SendInternal(0x8006);  // bottom
  EXPECT_FALSE(OutputHistory.notAtBottom);
  // 0x100 to 0x7FFF is neither a key nor a command: dropped, nothing runs
  LastKeyHandlerSlot = -1;
  driver.SendInternal(0x4001);
  EXPECT_EQ(0, KeySlots.keyCode);
  EXPECT_EQ(-1, LastKeyHandlerSlot);
  EXPECT_FALSE(driver.Exited());
}

TEST(KeyModeLegend, ModifierChangesPostTheLegendOnce) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Start(""));
  driver.requests.clear();
  // The modifiers are written straight into the slots and no key is sent, so the legend has to
  // come from the heartbeat.
  KeySlots.modifiers = Ctrl;
  driver.Heartbeat();
  driver.Heartbeat();
  KeySlots.modifiers = Shift;
  driver.Heartbeat();
  KeySlots.modifiers = Shift | Ctrl;  // nothing posted
  driver.Heartbeat();
  KeySlots.modifiers = 0;
  driver.Heartbeat();
  std::vector<u16> legends;
  for (const auto& r : driver.requests)
    if (r.code == RequestLegend) legends.push_back(r.params.legend.keyModeTenth);
  // Ctrl gives 1, Shift gives 2 and no modifier gives 0. The repeated heartbeat and Shift with
  // Ctrl add nothing, so five heartbeats leave three legends.
  EXPECT_EQ((std::vector<u16>{1, 2, 0}), legends);
}

}  // namespace
