// Source locations over the values test program: "file:line", a bare
// line in the last file, a symbol (the PC when empty), line offsets, the
// search for a definition line above a symbol without a line entry, and
// the failures; '.' in expressions and commands reads them.
#include <cstring>

#include "debuginfo/evaluator/source_location.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/debuginfo/values/values_program.h"

namespace {
using valuetest::SourceLineOf;
using valuetest::ValuesProgram;

class SourceLocation : public ValuesProgram {
 protected:
  struct Result {
    int status = -1;
    u32 line = 0;
    std::string file;
    std::string rest;
  };
  Result Parse(const std::string& text) {
    Result r;
    driver.RunInCore([&] {
      const char* cursor = text.c_str();
      u32 line = 0;
      r.status = ParseSourceLocation(&cursor, &line);
      r.line = line;
      r.file = ListFileName;
      r.rest = cursor;
    });
    return r;
  }
};

TEST_P(SourceLocation, FilesLinesSymbolsAndOffsets) {
  // GCC gives a function's first line entry to its opening brace; the
  // modules keep their names upper-cased.
  const u32 probe = SourceLineOf("int Probe(int argument)") + 1;
  const struct {
    const char* text;
    u32 line;
    const char* file;
    const char* rest;
  } cases[] = {
      {"values.c:12", 12, "values.c", ""},
      {"values.c:", 0, "values.c", ""},
      {"values.c:12+3 ,x", 15, "values.c", " ,x"},
      {"values.c:12-20", 0, "values.c", ""},
      {"40", 40, "values.c", ""},  // in the file named last
      {"40-1)", 39, "values.c", ")"},
      {"Probe", probe, "VALUES.C", ""},
      {"Probe+2,5", probe + 2, "VALUES.C", ",5"},
      {"Probe-1", probe - 1, "VALUES.C", ""},
      {"", stopLine, "VALUES.C", ""},  // the PC
      {"+1", stopLine + 1, "VALUES.C", ""},
      // a file name holds every character up to the last ':' before the line
      {"monocypher-ed25519.c:168", 168, "monocypher-ed25519.c", ""},
      {"x-y.c:3-1,x", 2, "x-y.c", ",x"},
      {"a+b(1)-c.c:4)", 4, "a+b(1)-c.c", ")"},
      {"C:x:y-z.c:5 1", 5, "C:x:y-z.c", " 1"},
  };
  for (const auto& c : cases) {
    const Result r = Parse(c.text);
    EXPECT_EQ(0, r.status) << c.text;
    EXPECT_EQ(c.line, r.line) << c.text;
    EXPECT_EQ(c.file, r.file) << c.text;
    EXPECT_EQ(c.rest, r.rest) << c.text;
  }
}

TEST_P(SourceLocation, FailuresLeaveTheCursor) {
  const char* failures[] = {":12", "nosuch", "Probe*2", "12x", "values.c:12+", "Probe+x"};
  for (const char* text : failures) {
    const Result r = Parse(text);
    EXPECT_EQ(1, r.status) << text;
    EXPECT_EQ(text, r.rest) << text;
  }
  // A bare line needs a file named before.
  driver.RunInCore([] { ListFileName[0] = 0; });
  EXPECT_EQ(1, Parse("12").status);
  // A file name longer than the buffer fails instead of overrunning it.
  EXPECT_EQ(1, Parse(std::string(300, 'f') + ":1").status);
}

TEST_P(SourceLocation, ASymbolWithoutLineEntryFindsItsDefinitionAbove) {
  // Twice's entry moved into its prologue, where no line entry starts: the
  // source above the next line entry is searched for "Twice (".
  u32 address = 0;
  driver.RunInCore([&] {
    ASSERT_EQ(1, LookupSymbolAddress("Twice", &address));
    while (DeleteSymbol("_Twice") == 0 || DeleteSymbol("Twice") == 0) {
    }
    AddSymbolSorted("Twice", address + 2, 0);
    u32 moved = 0;
    ASSERT_EQ(1, LookupSymbolAddress("Twice", &moved));
    ASSERT_EQ(address + 2, moved);
  });
  const Result r = Parse("Twice+1");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(SourceLineOf("Twice (int x)") + 1, r.line);
  EXPECT_EQ("VALUES.C", r.file);
  // A name that starts no line nearby is not found.
  driver.RunInCore([&] {
    AddSymbolSorted("NotDefinedHere", address + 2, 0);
    ASSERT_EQ(1, LookupSymbolAddress("NotDefinedHere", nullptr));
  });
  EXPECT_EQ(1, Parse("NotDefinedHere").status);
  // Without the source file the search finds nothing.
  driver.RunInCore([] {
    CloseSourceFiles();
    ResetSourceReader();
  });
  std::filesystem::remove(directory_ + "/values.c");
  EXPECT_EQ(1, Parse("Twice").status);
}

TEST_P(SourceLocation, TheDotOperandTakesALocation) {
  // '.' gives the address of the location's line.
  EXPECT_EQ(Hex("(unsigned)&Probe"), Hex(".Probe"));
  EXPECT_EQ("\n Ｃの変数が見つかりません", Run("? .nosuch"));
}

INSTANTIATE_TEST_SUITE_P(Builds, SourceLocation, ::testing::Values("values_v850_O0.elf", "values_v850e_O0.elf"));
}  // namespace
