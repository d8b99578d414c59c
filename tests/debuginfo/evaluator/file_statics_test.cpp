// File-scope statics by name in the command language (H, DB, BP, W) and
// in C expressions, from their own unit and from another: two units of
// tests/fixtures/statics (-O0) have statics "table" and "count" each, the
// PC's unit's come first; "lonely" is the other unit's alone, "after"
// follows a function.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/run/break_table.h"
#include "core/watch/watch_list.h"
#include "tests/support/folder_program.h"

namespace {

class FileStatics : public runtest::FolderProgram {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("statics", {"statics_main.c", "statics_other.c"}, "statics_v850e_O0.elf");
  }
  void TearDown() override {
    DeleteAllWatches();
    ClearBreakTable();
    runtest::FolderProgram::TearDown();
  }
  // The hexadecimal column of "H name" (octal, decimal, hexadecimal, ...),
  // or what it printed instead.
  std::string Address(const std::string& name) {
    const std::string out = Command("H " + name);
    std::istringstream values(out.substr(out.rfind('\n') + 1));
    std::string octal, decimal, hex;
    values >> octal >> decimal >> hex;
    return hex.size() == 8 ? hex : out;
  }
};

// GDB 13.1 ("print &name") stopped in main and in other: the PC's unit's
// statics, then the other unit's.
TEST_F(FileStatics, TheCommandLanguageNamesEveryUnitsStatics) {
  const struct {
    const char* function;
    const char* name;
    const char* address;  // GDB's
  } kCases[] = {
      {"main", "table", "00FF8000"},   // main's unit
      {"main", "count", "00FF800C"},
      {"main", "lonely", "00FF8018"},  // only the other unit's
      {"other", "table", "00FF8010"},  // the other unit's own first
      {"other", "count", "00FF8014"},
      {"other", "lonely", "00FF8018"},
      {"other", "after", "00000262"},  // main's unit, after a function
  };
  std::string stopped;
  for (const auto& c : kCases) {
    if (stopped != c.function) RunToFunction(stopped = c.function);
    EXPECT_EQ(c.address, Address(c.name)) << c.function << " " << c.name;
    EXPECT_EQ(std::string(c.address) + "  ", Command("DB " + std::string(c.name) + ",,1").substr(0, 10))
        << c.function << " " << c.name;
  }
}

// BP, W (a memory watch, also of a name that begins with a size letter),
// and C expressions take them the same way; GDB: lonely = {10, 20, 30,
// 40}, other's table = {4660, 22136}, count = 3 there.
TEST_F(FileStatics, BreakPointsWatchesAndExpressionsTakeThem) {
  RunToFunction("main");
  EXPECT_EQ("", Command("BP lonely"));
  EXPECT_NE(std::string::npos, Command("BP").find("00FF8018")) << Command("BP");
  for (const char* watch : {"W lonely", "W table", "W after", "W ?lonely[1]"}) EXPECT_EQ("", Command(watch)) << watch;
  EXPECT_EQ(4, WatchCount);
  EXPECT_EQ("(int [4]) @00FF8018 {10,20,30,40}", Show("lonely"));
  RunToFunction("other");
  EXPECT_EQ("(ushort [2]) @00FF8010 {4660,22136}", Show("table"));
  EXPECT_EQ("(int ) 3 (0x3)", Show("count"));
  EXPECT_EQ("(int ) 30 (0x1e)", Show("lonely[2]"));
}

// GCC keeps a file-scope static it folded into its uses as its value
// (DW_AT_const_value: cmp's version numbers) or drops its place altogether
// (jsmn's JSON_STRING at -O2): the name is known, with its value or
// without one, and read-only. GDB: cmp_version_ = 20, cmp_mp_version_ = 5,
// JSON_STRING = <optimized out>.
class FoldedFileStatics : public runtest::FolderProgram {};

TEST_F(FoldedFileStatics, AStaticWithoutAPlaceHasItsValueOrNone) {
  LoadFolderProgram("optimised", {"pack_main.c", "cmp.c", "cmp.h"}, "pack_v850_Os.elf");
  RunToFunction("siphash");  // another unit's
  EXPECT_EQ("(uint ) 20 (0x14)", Show("cmp_version_"));
  EXPECT_EQ("(uint ) 5 (0x5)", Show("cmp_mp_version_"));
  EXPECT_EQ("(uint ) 25 (0x19)", Show("cmp_version_ + cmp_mp_version_"));
  EXPECT_EQ(std::string::npos, Command("VAL cmp_version_=1").find("(uint ) 1")) << "assigned";
  EXPECT_EQ("(uint ) 20 (0x14)", Show("cmp_version_"));

  LoadFolderProgram("published", {"json_main.c"}, "json_v850e_O2.elf");
  RunToFunction("jsmn_parse");
  EXPECT_EQ("(char *) ???", Show("JSON_STRING"));
}

// GCC writes a negative constant as DW_FORM_sdata and a positive one in the
// fewest bytes that hold it (DW_FORM_data2 0xC90F for libfixmath's int
// PI_DIV_4 = 0x0000C90F): a number of a narrower form is widened with
// zeros, whatever the sign of its type. GDB 13.1 prints the same numbers.
TEST_F(FoldedFileStatics, ANumberOfANarrowerFormKeepsItsValue) {
  LoadFolderProgram("published", {"json_main.c"}, "json_v850e_O2.elf");
  RunToFunction("jsmn_parse");
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"PI_DIV_4", "(int ) 51471 (0xc90f)"},                 // data2, its top bit set
      {"X4_CORRECTION_COMPONENT", "(int ) 14746 (0x399a)"},  // data2
      {"FOUR_DIV_PI", "(int ) 83443 (0x145f3)"},             // data4
      {"_FOUR_DIV_PI2", "(int ) -26560 (0xffff9840)"},       // sdata
      {"fix16_minimum", "(int ) -2147483648 (0x80000000)"},  // sdata
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Show(c.name)) << c.name;
}

}  // namespace

