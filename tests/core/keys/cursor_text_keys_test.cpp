// The code area's text under the cursor through the keys: the interactive
// selection (^V in the source view) with its keys, the instruction under
// the cursor (^G in the disassembly), and the core's wait for one key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/codeview/instruction_at_cursor.h"
#include "core/codeview/pc_location.h"
#include "core/keys/user_strings.h"
#include "core/keys/wait_key.h"
#include "core/program/load_driver.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/pending_input.h"
#include "core/runtime/startup_options.h"
#include "core/watch/watch_list.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "tests/support/elf_sections.h"
#include "tests/support/source_run_test_support.h"

namespace {
constexpr u16 kCtrl = 0x10;
constexpr u8 kLeft = 0x3B, kRight = 0x3C, kF1 = 0x62, kF6 = 0x67, kF7 = 0x68, kF9 = 0x6A;
constexpr int kCodeRows = 12;
constexpr u8 kSelected = 96;

class CursorTextKeys : public runtest::SourceRunCore {
 protected:
  void TearDown() override {
    ClearUserStrings();
    runtest::SourceRunCore::TearDown();
  }
  int RowOfLine(u32 line) {
    char number[8];
    std::snprintf(number, sizeof number, "%04u|", line);
    for (int r = 0; r < kCodeRows; ++r)
      if (driver.Row(r).rfind(number, 0) == 0) return r;
    return -1;
  }
  // The keys go to the code area with the cursor on the text's first
  // character in the row of the line.
  void CursorOn(u32 line, const std::string& text) {
    const int row = RowOfLine(line);
    ASSERT_GE(row, 0) << line;
    const size_t column = driver.Row(row).find(text);
    ASSERT_NE(std::string::npos, column) << driver.Row(row);
    CodeViewFocus = 1;
    CodeViewCursorRow = row;
    CodeViewCursorColumn = static_cast<int>(column);
  }
  bool Asked(u16 code) const {
    return std::any_of(driver.requests.begin(), driver.requests.end(), [&](const auto& r) { return r.code == code; });
  }
};

struct Key {
  u16 character, keyCode;
};

// The selection starts as the character under the cursor and grows with
// right, shrinks with left; each way of ending it does its own thing.
TEST_F(CursorTextKeys, TheInteractiveSelectionAndItsKeys) {
  LoadProbeToMain();
  const struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* inspected;  // the expression inspected, null: none
    bool watched;
    const char* userString;  // of F1
  } cases[] = {
      {"Enter inspects it", {{0, kRight}, {0, kRight}, {13, 0}}, "sum", false, ""},
      {"left shrinks", {{0, kRight}, {0, kRight}, {0, kRight}, {0, kRight}, {0, kLeft}, {0, kLeft}, {'g', 0}}, "sum", false, ""},
      {"F9 is G", {{0, kRight}, {0, kRight}, {0, kF9}}, "sum", false, ""},
      {"F6 is I", {{0, kRight}, {0, kRight}, {0, kF6}}, "sum", false, ""},
      {"Esc cancels", {{0, kRight}, {27, 0}}, nullptr, false, ""},
      {"F7 watches", {{0, kRight}, {0, kRight}, {0, kF7}}, nullptr, true, ""},
      {"F1 stores the user string", {{0, kRight}, {0, kRight}, {0, kF1}}, nullptr, false, "sum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CursorOn(71, "sum = Accumulate");
    const int row = CodeViewCursorRow, column = CodeViewCursorColumn;
    const u8 before = driver.Attribute(column + 1, row);
    const i16 watches = WatchCount;
    CommandText[0] = 0;
    driver.requests.clear();
    driver.SendKey(22, 0, kCtrl);  // ^V
    EXPECT_EQ(kSelected, driver.Attribute(column, row)) << "the character under the cursor is selected";
    EXPECT_NE(kSelected, driver.Attribute(column + 1, row));
    for (const Key& k : c.keys) driver.SendKey(k.character, k.keyCode, 0);
    EXPECT_EQ(before, driver.Attribute(column + 1, row)) << "the cells get their attributes back";
    EXPECT_EQ(c.inspected != nullptr, Asked(RequestInspect));
    if (c.inspected) {
      EXPECT_EQ(c.inspected, std::string(SharedTextBuffer));
    }
    EXPECT_EQ(watches + (c.watched ? 1 : 0), WatchCount);
    EXPECT_EQ(c.userString, std::string(UserStrings[0]));
    EXPECT_EQ("", std::string(CommandText)) << "nothing typed";
  }
  // a watch or an inspection of something that is no expression says so
  // and the selection goes on
  CursorOn(71, "= Accumulate");
  driver.SendKey(22, 0, kCtrl);
  driver.SendKey(0, kF7);
  EXPECT_EQ(kSelected, driver.Attribute(CodeViewCursorColumn, CodeViewCursorRow)) << "still selecting";
  driver.SendKey('I', 0);
  EXPECT_EQ(kSelected, driver.Attribute(CodeViewCursorColumn, CodeViewCursorRow)) << "still selecting";
  driver.SendKey(27, 0);
  EXPECT_NE(kSelected, driver.Attribute(CodeViewCursorColumn, CodeViewCursorRow));
}

TEST_F(CursorTextKeys, TheSelectionStopsAtTheLinesEnd) {
  LoadProbeToMain();
  CursorOn(71, "i);");
  driver.SendKey(22, 0, kCtrl);
  for (int i = 0; i < 10; ++i) driver.SendKey(0, kRight);
  driver.SendKey(13, 0);
  EXPECT_EQ("i);", std::string(SharedTextBuffer));
  // past the end of the line there is nothing to select: no key is waited for
  CodeViewCursorColumn = 70;
  driver.requests.clear();
  driver.SendKey(22, 0, kCtrl);
  EXPECT_EQ(WaitForKey, driver.WaitState());
  EXPECT_FALSE(Asked(RequestInspect));
  EXPECT_FALSE(Asked(RequestLegend)) << "no selection began";
}

TEST(InstructionText, MnemonicAndOperands) {
  const struct {
    const char* text;
    bool operands;
    bool result;
    const char* out;
  } cases[] = {
      {"MOV     R1, R2", false, true, "MOV"},
      {"MOV     R1, R2", true, true, "MOV R1,R2"},
      {"ADD\t1, R10", true, true, "ADD 1,R10"},
      {"JARL    _main, LP ; call", true, true, "JARL _main,LP"},
      {"LD.W    \xFF" "12\xFE[R3], R4", true, true, "LD.W [R3],R4"},
      {"NOP", true, true, "NOP"},
      {"???", true, false, ""},
      {"", true, false, ""},
  };
  for (const auto& c : cases) {
    char out[64] = "x";
    EXPECT_EQ(c.result, InstructionText(c.text, out, sizeof out, c.operands)) << c.text;
    EXPECT_STREQ(c.out, out) << c.text;
  }
  char small[4];
  InstructionText("MOVEA   1, R0, R1", small, sizeof small, true);
  EXPECT_STREQ("MOV", small) << "cut to the buffer";
}

// ^G types the text under the cursor into the command line: the
// expression in the source view, the instruction in the disassembly.
TEST_F(CursorTextKeys, CtrlGTakesTheTextUnderTheCursor) {
  LoadProbeToMain();
  CursorOn(71, "Accumulate");
  driver.SendKey(7, 0, kCtrl);
  EXPECT_EQ("Accumulate", std::string(CommandText));
  Command("");
  SourceStepMode = 0;
  driver.RunInCore([] { ShowPcLocation(); });
  ASSERT_EQ(1, CodeViewMode);
  int row = CodeAreaFirstRow();
  while (row < CodeAreaLastRow() && CodeRowKind[row] != CodeRowInstruction) ++row;
  CodeViewFocus = 1;
  CodeViewCursorRow = row;
  CommandText[0] = 0;
  driver.SendKey(7, 0, kCtrl);
  const std::string text = driver.Row(row);
  EXPECT_FALSE(std::string(CommandText).empty());
  EXPECT_NE(std::string::npos, text.find(CommandText)) << text << " / " << CommandText;
  EXPECT_EQ(std::string::npos, std::string(CommandText).find(' ')) << "the mnemonic alone";
}

// WaitKey passes over Ctrl+C; while no key comes it closes the cached
// source file now and then.
TEST_F(CursorTextKeys, WaitKeyPassesOverCtrlCAndClosesSourcesWhileIdle) {
  LoadProbeToMain();
  ASSERT_GE(SourceFileHandle, 0) << "the source view left its file open";
  u8 got = 0;
  driver.RunInCore([&] { got = WaitKey(); });
  driver.SendKey(3, 0, kCtrl);
  EXPECT_EQ(0, got);
  driver.Heartbeat(60);
  EXPECT_EQ(0, got);
  EXPECT_EQ(-1, SourceFileHandle);
  driver.SendKey('x', 0, 0);
  EXPECT_EQ('x', got);
}

}  // namespace
