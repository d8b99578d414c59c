// The line table's statement rows: which rows a module keeps, which row
// answers for an address, which address a line's break point takes, and
// the DWARF reader's rows of another file at one address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/dwarf_line_section.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"

namespace {

constexpr u32 S = kLineStatement;
constexpr u32 N = 0;  // a row that is no statement

struct Row {
  u32 line, address, flags;
};

class LineStatements : public ::testing::Test {
 protected:
  void SetUp() override { ResetDebugInfoStore(); }
  void TearDown() override {
    ResetDwarf2Sections();
    ResetDebugInfoStore();
  }
  void Module(const char* name, std::initializer_list<Row> rows) {
    ASSERT_EQ(0, BeginModule(name, nullptr));
    for (const Row& r : rows) ASSERT_EQ(0, AddLine(r.line, r.address, r.flags));
    EndModule();
  }
  // The module's entries: "line@address" with "s" for a statement row and
  // "x" for one superseded.
  std::string Entries(u32 module) {
    std::string s;
    CurrentModule = static_cast<u16>(module);
    for (u32 i = 0; i < ModuleAt(module)->lineCount; ++i) {
      const LineEntry* e = LineEntryAt(i);
      char text[32];
      std::snprintf(text, sizeof text, "%u@%x%s%s ", e->line, e->address, (e->flags & S) ? "s" : "",
                    (e->flags & kLineSuperseded) ? "x" : "");
      s += text;
    }
    return s;
  }
  // The line of the row at the address, and of the row at or below it.
  std::string LineAt(u32 address) {
    u32 line = 0;
    const char* file = AddressToLine(address, &line);
    return file == nullptr ? "none" : std::string(file) + ":" + std::to_string(line);
  }
  std::string LineBelow(u32 address) {
    u32 line = 0;
    const char* file = AddressToNearestLine(address, &line);
    return file == nullptr ? "none" : std::string(file) + ":" + std::to_string(line);
  }
  std::string AddressOf(const char* file, u32 line) {
    u32 address = 0;
    const i32 found = LineToAddress(file, line, &address);
    char text[32];
    std::snprintf(text, sizeof text, "%d@%x", found, found > 0 && found != 0xFFFF ? address : 0);
    return text;
  }
};

// Rows of one line in a row share an entry, which a statement row gives its
// address where the first was none; rows at one address keep an entry for
// each statement row, and a row that is none gives way to a statement row.
TEST_F(LineStatements, AModuleKeepsAnEntryForEachStatementRow) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    const char* entries;
  } cases[] = {
      {"a line's further rows", {{7, 0x100, S}, {7, 0x104, S}, {7, 0x108, N}}, "7@100s "},
      {"a statement row after the line's row that is none", {{7, 0x100, N}, {7, 0x108, S}}, "7@100 7@108s "},
      {"the same at one address", {{7, 0x100, N}, {7, 0x100, S}}, "7@100s "},
      {"statement rows of several lines at one address", {{4, 0x100, S}, {5, 0x100, S}, {6, 0x100, S}},
       "4@100s 5@100s 6@100s "},
      {"a row that is none after a statement row there", {{6, 0x100, S}, {4, 0x100, N}, {4, 0x104, N}},
       "6@100s 4@104 "},
      {"a statement row takes the address from a row that is none", {{8, 0x100, N}, {7, 0x100, S}}, "7@100s "},
      {"rows that are none at one address: the last", {{8, 0x100, N}, {9, 0x100, N}}, "9@100 "},
  };
  for (const Case& c : cases) {
    ResetDebugInfoStore();
    ASSERT_EQ(0, BeginModule("a.c", nullptr));
    for (const Row& r : c.rows) ASSERT_EQ(0, AddLine(r.line, r.address, r.flags)) << c.what;
    EndModule();
    EXPECT_EQ(c.entries, Entries(0)) << c.what;
  }
}

// A break point on a line goes to its first statement row (GDB's "break
// FILE:LINE"), not to code GCC moved before a loop; a line without one to
// the next line's; a module without statement rows from the line on to the
// line's first row of any kind.
TEST_F(LineStatements, ALineTakesTheAddressOfItsFirstStatementRow) {
  Module("loop.c", {{6, 0x116, S},
                    {7, 0x11E, N},
                    {8, 0x124, N},  // the loop's set-up, hoisted
                    {7, 0x12A, S},
                    {8, 0x134, S},
                    {6, 0x13C, S},
                    {10, 0x140, S},
                    {11, 0x14A, N}});
  EXPECT_EQ("8@134", AddressOf("loop.c", 8));
  EXPECT_EQ("7@12a", AddressOf("loop.c", 7));
  EXPECT_EQ("6@116", AddressOf("loop.c", 6));
  EXPECT_EQ("10@140", AddressOf("loop.c", 9));  // no row: the next line's statement
  EXPECT_EQ("11@14a", AddressOf("loop.c", 11));  // no statement row from there on
  EXPECT_EQ("0@0", AddressOf("loop.c", 12));
  // The line shown at an address: its statement row; between rows, the row
  // below, of either kind.
  EXPECT_EQ("LOOP.C:8", LineAt(0x124));
  EXPECT_EQ("LOOP.C:8", LineAt(0x134));
  EXPECT_EQ("none", LineAt(0x126));
  EXPECT_EQ("LOOP.C:8", LineBelow(0x126));
  EXPECT_EQ("LOOP.C:8", LineBelow(0x138));
}

// Several lines at one address (a function's first statements, the caller's
// lines after an inlined body): the last statement row answers for the
// address, and each line keeps the address for its break point.
TEST_F(LineStatements, TheLastStatementRowAtAnAddressAnswersForIt) {
  Module("pump.c", {{9, 0x1A2, S}, {10, 0x1BA, S}, {11, 0x1D6, S}, {12, 0x1D6, S}, {9, 0x1D6, S}, {11, 0x1D8, N}});
  EXPECT_EQ("PUMP.C:9", LineAt(0x1D6));
  EXPECT_EQ("11@1d6", AddressOf("pump.c", 11));
  EXPECT_EQ("12@1d6", AddressOf("pump.c", 12));
  LineRow row{};
  ASSERT_TRUE(RowStartingAt(0x1D6, &row));
  EXPECT_EQ(9u, row.line);
  EXPECT_TRUE(row.statement);
  ASSERT_TRUE(RowStartingAt(0x1D8, &row));
  EXPECT_EQ(11u, row.line);
  EXPECT_FALSE(row.statement);
  EXPECT_FALSE(RowStartingAt(0x1D4, &row));
}

// Modules that hold rows at one address: a statement row answers before a
// row that is none and before a superseded one, whichever module comes
// first; the row below an address between rows is chosen the same way.
TEST_F(LineStatements, AStatementRowOfAnotherModuleAnswersFirst) {
  Module("pump.c", {{120, 0x200, N}, {118, 0x210, S}});
  Module("pump.h", {{68, 0x200, S}, {60, 0x210, S}});
  EXPECT_EQ("PUMP.H:68", LineAt(0x200));
  EXPECT_EQ(1u, CurrentModule);
  EXPECT_EQ("PUMP.H:68", LineBelow(0x202));
  // Two statement rows: the first module's, until its row gives way to the
  // other's (superseded).
  EXPECT_EQ("PUMP.C:118", LineAt(0x210));
  SupersedeLinesAt(0, 0x210);
  EXPECT_EQ("PUMP.H:60", LineAt(0x210));
  // No statement row of pump.c is left from line 118 on: its rows of any kind.
  EXPECT_EQ("118@210", AddressOf("pump.c", 118));
  EXPECT_EQ("120@200", AddressOf("pump.c", 119));
}

// The sort at the end of a load keeps rows at one address in the order the
// line program gave them.
TEST_F(LineStatements, SortingKeepsTheOrderOfRowsAtOneAddress) {
  Module("b.c", {{30, 0x300, S}, {20, 0x200, S}, {21, 0x200, S}, {22, 0x200, S}, {10, 0x100, S}});
  SortSymbols();  // finishes the pending modules
  EXPECT_EQ("10@100s 20@200s 21@200s 22@200s 30@300s ", Entries(0));
  EXPECT_EQ("B.C:22", LineAt(0x200));
}

// The DWARF reader: a statement row of another file at the address of the
// rows before it supersedes them (the caller's line after an inlined
// body's last line); a row of another file that is no statement, where a
// statement row stands, is left out.
TEST_F(LineStatements, TheReaderHandsAnAddressToTheLastFilesStatementRow) {
  // One program of two files: pump.c 10 (statement) at 0x100, pump.h 13
  // (none) at 0x100; pump.h 14 (statement) at 0x110, pump.c 11 (none) at
  // 0x110; pump.h 15 (statement) at 0x120, pump.c 12 and 9 (statements) at
  // 0x120; the end at 0x130.
  const std::vector<u8> header = {2, 1, 0xFB, 0x0E, 0x0D, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0,
                                  'p', 'u', 'm', 'p', '.', 'c', 0, 0, 0, 0,
                                  'p', 'u', 'm', 'p', '.', 'h', 0, 0, 0, 0, 0};
  auto setAddress = [](u32 a) {
    return std::vector<u8>{0, 5, 2, static_cast<u8>(a), static_cast<u8>(a >> 8), static_cast<u8>(a >> 16),
                           static_cast<u8>(a >> 24)};
  };
  auto line = [](int delta) {  // advance_line, then copy
    return std::vector<u8>{3, static_cast<u8>(delta & 0x7F), 1};
  };
  const std::vector<u8> negate = {6}, file1 = {4, 1}, file2 = {4, 2};
  std::vector<u8> program;
  for (const std::vector<u8>& part :
       {setAddress(0x100), line(9),                           // pump.c 10
        file2, negate, line(3),                                // pump.h 13, none
        setAddress(0x110), negate, line(1),                    // pump.h 14
        file1, negate, line(-3),                               // pump.c 11, none
        setAddress(0x120), file2, negate, line(4),             // pump.h 15
        file1, line(-3), line(-3),                             // pump.c 12, 9
        setAddress(0x130), std::vector<u8>{0, 1, 1}}) {
    program.insert(program.end(), part.begin(), part.end());
  }
  std::vector<u8>& section = Dwarf2Sections.line;
  const u32 unitLength = static_cast<u32>(2 + 4 + header.size() + program.size());
  section.clear();
  for (int i = 0; i < 4; ++i) section.push_back(static_cast<u8>(unitLength >> (8 * i)));
  section.push_back(2);
  section.push_back(0);
  for (int i = 0; i < 4; ++i) section.push_back(static_cast<u8>(header.size() >> (8 * i)));
  section.insert(section.end(), header.begin(), header.end());
  section.insert(section.end(), program.begin(), program.end());
  DwarfError = 0;
  ReadDwarf2LineSection();
  ASSERT_EQ(0, DwarfError);
  SortSymbols();
  ASSERT_EQ(2u, ModuleCount);
  EXPECT_EQ("PUMP.C:10", LineAt(0x100));
  EXPECT_EQ("PUMP.H:14", LineAt(0x110));
  EXPECT_EQ("PUMP.C:9", LineAt(0x120));
  EXPECT_EQ("10@100s 12@120s 9@120s ", Entries(0));
  EXPECT_EQ("14@110s 15@120sx ", Entries(1));
  EXPECT_EQ("12@120", AddressOf("pump.c", 11));  // its only row was left out
  EXPECT_EQ("14@110", AddressOf("pump.h", 13));
  EXPECT_EQ("15@120", AddressOf("pump.h", 15));  // superseded: its row of any kind
}

}  // namespace
