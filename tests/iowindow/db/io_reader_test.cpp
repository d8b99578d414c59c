// The definition language's reader: every error with its code and line, the
// attributes and fields of a register, string items, help read back from
// the file, and the tree of our own definition file for the demo's chip.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "iowindow/db/io_definition_file.h"
#include "tests/iowindow/db/io_test_support.h"
#include "tests/support/file_open_checks.h"

namespace {

using iotest::IoDefinition;
using iotest::NodeName;
using iotest::PoolUtf8;

// Loads short definition texts and checks the records, or the error, that they leave. Reading has
// two passes: Load builds the tree of nodes and gives the number of visible lines, 0 on failure,
// and IoParseEntryDetails then fills the field and value tables for one entry. That second call
// takes a visible line, or a node id when its second argument is true. Both passes share the text
// pool and one error state, so the order of the calls within a test matters. This register is a
// valid entry of five lines that error cases build on.
const std::vector<std::string> kRegister = {
    "R1 : \"one\" = {",           // 1
    "  address 0x10; size byte;",  // 2
    "}, {",                        // 3
    "  flag (0) \"F0\" = 0:\"off\", 1:\"on\";",  // 4
    "};",                          // 5
};

struct ErrorCase {
  const char* what;
  std::vector<std::string> lines;
  u16 code;
  u16 argument;
  u32 line;
};

// A failed load must leave nothing half built: it returns 0, the database is not ready and no line
// is visible, while the error state names the place.
TEST_F(IoDefinition, ReaderErrorsCarryTheirCodeAndLine) {
  const ErrorCase cases[] = {
      {"only comments and blanks", {"// nothing", "", "/* still", "nothing */"}, IoErrNoEntry, 0, 0},
      {"a second string item in a group",
       {"%S1 : \"s\" = { \"a\" };", "%S2 : \"t\" = { \"b\" };"}, IoErrSyntax, 0, 2},
      {"a string item after a register", {kRegister[0], kRegister[1], kRegister[2], kRegister[3], kRegister[4],
                                          "%S : \"s\" = { \"a\" };"}, IoErrSyntax, 0, 6},
      {"valid with an identifier not beginning with N",
       {"R : \"r\" = {", "  valid 0xFF:X, 0x0F;", "}, {};"}, IoErrSyntax, 0, 2},
      {"a missing ';' after an attribute names the next token's line",
       {"R : \"r\" = {", "  address 0x10", "  size byte;", "}, {};"}, IoErrMissing, ';', 3},
      {"flag with an identifier not beginning with S",
       {"R : \"r\" = {}, {", "  flag:X (0) \"f\" = 0:\"a\";", "};"}, IoErrSyntax, 0, 2},
      {"a field help with no field before it",
       {"R : \"r\" = {}, {", "  help = \"h\";", "};"}, IoErrSyntax, 0, 2},
      {"an empty group", {"$G : \"g\" = {", "};"}, IoErrSyntax, 0, 2},
      {"a text of 129 bytes", {"R : \"" + std::string(129, 'a') + "\" = {}, {};"}, IoErrTextTooLong, 0, 1},
      {"a text that does not end on its line", {"R : \"open", "\" = {}, {};"}, IoErrMissing, '"', 1},
      {"a bracketed format that does not end", {"R : \"r\" = {}, {", "value (0) \"v\" = put:[%x;", "};"},
       IoErrMissing, ']', 2},
      {"something that is no entry", {"", "123"}, IoErrSyntax, 0, 2},
      {"the parse stops before the end", {kRegister[0], kRegister[1], kRegister[2], kRegister[3], kRegister[4],
                                          "}"}, IoErrSyntax, 0, 6},
      {"a title part beyond its work area", [] {
         std::vector<std::string> lines = {"R : \"r\" = {}, {", "flag (0) \"f\" = title:"};
         for (int i = 0; i < 8; ++i) lines.push_back("\"" + std::string(128, 'T') + "\",");
         lines.push_back("0:\"a\";");
         lines.push_back("};");
         return lines;
       }(), IoErrTextTooLong, 0, 10},
      {"a bit beyond 31", {"R : \"r\" = {}, {", "value (32) \"v\" = put:[%x];", "};"}, IoErrSyntax, 0, 2},
      {"lines skipped by the preprocessor keep their numbers",
       {"#if 0", "junk", "#endif", "R : \"r\" = {", "  size nibble;", "}, {};"}, IoErrSyntax, 0, 5},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.lines), 0u);
    const IoErrorInfo error = IoErrorState();
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.argument, c.argument);
    EXPECT_EQ(error.line, c.line);
    EXPECT_FALSE(IoDatabaseReady());
    EXPECT_EQ(IoVisibleLineCount(), 0u);
    EXPECT_NE(std::string(IoErrorMessage()), "");
  }
  EXPECT_EQ(IoLoadDefinitionPath((directory_ + "/MISSING.IO").c_str()), 0u);
  EXPECT_EQ(IoErrorState().code, IoErrNoFile);
  // A FIFO is no definition file: refused at once, never waited on.
  const std::string fifo = directory_ + "/PIPE.IO";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  // Opening a FIFO for reading normally waits for a writer, so the load runs through the child
  // helper. The lambda turns both conditions into one exit value, 0 for success, as a failed
  // expectation in another process would not reach this test.
  EXPECT_EQ(0, filecheck::RunInChild([&] {
              return IoLoadDefinitionPath(fifo.c_str()) == 0 && IoErrorState().code == IoErrNoFile ? 0 : 1;
            }));
}

TEST_F(IoDefinition, SecondPassFailures) {
  ASSERT_EQ(Load({"// one", "// two", "R : \"r\" = {}, {", "  flag (0) \"f\" = 0:\"a\";", "};"}), 1u);
  EXPECT_EQ(IoParseEntryDetails(1), 0);
  EXPECT_EQ(IoParseEntryDetails(99), -1);
  EXPECT_EQ(IoErrorState().code, IoErrInternal);
  EXPECT_EQ(IoParseEntryDetails(1), -1) << "the first error stays until the next load";
  // the fields of one entry beyond their table: the first pass only checks
  // their syntax, the second fails without touching a record beyond it
  std::vector<std::string> lines = {"R : \"r\" = {}, {"};
  // The "<=" makes one field more than the table holds.
  for (u32 i = 0; i <= IoFieldLimit; ++i) lines.push_back("value (0) \"v\" = put:[%d];");
  lines.push_back("};");
  ASSERT_EQ(Load(lines), 1u);
  EXPECT_EQ(IoParseEntryDetails(1), -1);
  EXPECT_EQ(IoErrorState().code, IoErrTableFull);
  // The count stops at the limit, so the field that did not fit has left no record.
  EXPECT_EQ(IoFieldCount(), IoFieldLimit);
}

TEST_F(IoDefinition, RegisterAttributes) {
  // The base is added to an "offset" but not to an "address": 0x10 becomes 0xF010 in A and stays
  // 0x10 in B. The second number, the shadow address, is taken as it stands in both.
  PeripheralIoBase = 0xF000;
  ASSERT_EQ(Load({"A : \"a\" = { offset 0x10, 0x2000; size word; default 0x5A; valid 0xFF:N, 0x0F; read; write; }, {};",
                  "B : \"b\" = { address 0x10, 0x2000; size long; }, {};",
                  "C : \"c\" = { offset 010; valid 0x1f, 0x10; }, {};"}),
            3u);
  const IoNode* a = IoNodeRecord(1);
  ASSERT_NE(a, nullptr);
  // The unary plus hands the macro a promoted copy of the value instead of a reference to the
  // record's member; the other record checks do the same.
  EXPECT_EQ(+a->address, 0xF010u);
  EXPECT_EQ(+a->shadowAddress, 0x2000u);
  EXPECT_EQ(+a->flags, IoNodeShadow | IoNodeNoAutoRead | IoNodeNotRead);
  EXPECT_EQ(+a->width, 2);
  EXPECT_EQ(+a->defaultValue, 0x5Au);
  EXPECT_EQ(+a->readableBits, 0xFFu);
  EXPECT_EQ(+a->writableBits, 0x0Fu);
  const IoNode* b = IoNodeRecord(2);
  EXPECT_EQ(+b->address, 0x10u);
  EXPECT_EQ(+b->shadowAddress, 0x2000u);
  EXPECT_EQ(+b->width, 4);
  const IoNode* c = IoNodeRecord(3);
  // A leading zero does not mean octal in this language, unlike in the preprocessor's expressions,
  // where "010" is 8. The address is therefore 0xF00A.
  EXPECT_EQ(+c->address, 0xF000u | 10u) << "010 is ten";
  EXPECT_EQ(+c->readableBits, 31u);
  EXPECT_EQ(+c->width, 0) << "no size given: no width, every access does nothing";
  EXPECT_EQ(+c->flags, 0);
}

// One register with six fields covers the layout rules. Rows run on from field to field: the two
// titles take rows 4 and 5, MODE takes 6, and the fields after it 7, 8, 9 and 10.
TEST_F(IoDefinition, FieldsValuesTitlesAndFormats) {
  ASSERT_EQ(Load({"R : \"reg\" = { size byte; }, {",
                  "  flag:S (7-4, 0) \"MODE\" = title:\"t1\", \"t2\", 0:\"off\", 1:\"on\", 3:\"both\";",
                  "  help = \"field help\";",
                  "  flag (4-7) \"A_VERY_LONG_FIELD_NAME\" = 0:\"x\";",
                  "  value (3-1) \"V\" = put:[%x], get:[H:1-3];",
                  "  value (0) \"W\" = put:[%08x], get:[D:0-0];",
                  "  value (0) \"D\" = put:[%d];",
                  "  flag (1) \"E\" = title:\"\", \"\\0x\", 0:\"z\";",
                  "};"}),
            1u);
  ASSERT_EQ(IoParseEntryDetails(1), 0);
  const IoNode* node = IoNodeRecord(1);
  EXPECT_EQ(+node->fieldCount, 6);
  // The longest field name has 22 characters, 7 more than the 15 that the label column has anyway.
  EXPECT_EQ(+node->extraLabelWidth, 22 - 15);
  ASSERT_EQ(IoFieldCount(), 6u);
  const IoField* mode = IoFieldRecord(0);
  EXPECT_EQ(+mode->kind, IoFieldFlagAll);
  // Bits 7 to 4 give 0xF0 and bit 0 adds 0x01.
  EXPECT_EQ(+mode->mask, 0xF1u) << "a range in either order and a single bit";
  EXPECT_EQ(+mode->titleRow, 4);
  EXPECT_EQ(+mode->row, 6) << "below its two title lines";
  const char* titles = IoPoolText(mode->titles);
  // Titles are packed as a length byte followed by the text, with a zero byte after the last one.
  EXPECT_EQ(std::string(titles, 6), std::string("\x02t1\x02t2", 6));
  EXPECT_EQ(titles[6], 0);
  EXPECT_EQ(+mode->helpRow, 7);
  EXPECT_EQ(+mode->helpColumn, 6);
  EXPECT_EQ(+mode->helpLines, 1);
  EXPECT_EQ(+mode->helpWidth, 10);
  // valuesEnd is one past the last value, so the difference is the number of values.
  ASSERT_EQ(mode->valuesEnd - mode->firstValue, 3);
  // Names follow each other with two columns between them: "off" at 0 takes 3, so "on" starts at
  // 5, takes 2, and "both" starts at 9.
  const u16 offsets[] = {0, 5, 9};
  const u32 values[] = {0, 1, 3};
  const char* names[] = {"off", "on", "both"};
  for (u16 v = 0; v < 3; ++v) {
    const IoValue* value = IoValueRecord(mode->firstValue + v);
    EXPECT_EQ(+value->nameOffset, offsets[v]);
    EXPECT_EQ(+value->value, values[v]);
    EXPECT_EQ(+value->row, 6);
    EXPECT_EQ(PoolUtf8(value->name), names[v]);
    // The values form a chain by index, and 0 ends it. Index 0 can serve as the end mark because
    // the first record is never the successor of another.
    EXPECT_EQ(+value->nextValue, v < 2 ? mode->firstValue + v + 1 : 0);
  }
  EXPECT_EQ(+IoFieldRecord(1)->kind, IoFieldFlag);
  EXPECT_EQ(+IoFieldRecord(1)->mask, 0xF0u);
  EXPECT_EQ(+IoFieldRecord(1)->row, 7);
  const IoField* v = IoFieldRecord(2);
  EXPECT_EQ(+v->kind, IoFieldValue);
  EXPECT_EQ(+v->mask, 0x0Eu);
  EXPECT_EQ(PoolUtf8(v->putFormat), "%lX");
  EXPECT_EQ(PoolUtf8(v->getFormat), "H:1-3");
  EXPECT_EQ(PoolUtf8(IoFieldRecord(3)->putFormat), "%08lX");
  EXPECT_EQ(PoolUtf8(IoFieldRecord(4)->putFormat), "%ld");
  EXPECT_EQ(+IoFieldRecord(4)->row, 10);
  // an empty title is one blank, a NUL inside a title a blank: the packed
  // list ends only at its zero byte
  EXPECT_EQ(std::string(IoPoolText(IoFieldRecord(5)->titles)), std::string("\x01 \x02 x"));
}

// Names and texts treat their limit differently: an identifier of 200 characters is cut to 128
// without an error, while a quoted text may have 128 bytes and fails the load at 129.
TEST_F(IoDefinition, IdentifiersAndTextsAtTheirLimits) {
  const std::string longName(200, 'N');
  const std::string text128(128, 't');
  ASSERT_EQ(Load({longName + " : \"" + text128 + "\" = {}, {};"}), 1u);
  EXPECT_EQ(NodeName(1), std::string(128, 'N'));
  EXPECT_EQ(PoolUtf8(IoNodeRecord(1)->title), text128);
  // a double-byte character whose second byte is ']' or '\' stays whole
  ASSERT_EQ(Load({"R : \"表ソ\" = {}, {", "value (0) \"v\" = put:[ソ%d];", "};"}), 1u);
  ASSERT_EQ(IoParseEntryDetails(1), 0);
  // In Shift_JIS both characters end in the byte 0x5C, the code of the backslash. Reading byte by
  // byte would take it for an escape and damage the text.
  EXPECT_EQ(PoolUtf8(IoNodeRecord(1)->title), "表ソ");
  EXPECT_EQ(PoolUtf8(IoFieldRecord(0)->putFormat), "ソ%ld");
}

// A string item lays its parts out on a grid of its own, with columns counted from 1 and rows from
// 0.
TEST_F(IoDefinition, StringItemsTakeColumnsAndLines) {
  ASSERT_EQ(Load({"%S : \"items\" = {", "  \"abc\", strd(3, 4), str(7, 8) \"x\", CR, garbage str(9, 2)", "};",
                  "R : \"r\" = {}, {};"}),
            2u);
  EXPECT_EQ(+IoNodeRecord(1)->flags, IoNodeStringItem);
  ASSERT_EQ(IoParseEntryDetails(1), 0);
  ASSERT_EQ(IoFieldCount(), 5u);
  struct Item {
    u16 kind, column, row, width, parameter;
  };
  // Each part starts where the one before it ends: "abc" covers columns 1 to 3, strd(3, 4) starts
  // at 4 with width 4, str(7, 8) at 8 with width 8, and "x" at 16. CR goes to column 1 of row 1,
  // and the unknown word before the last part is passed over.
  const Item items[] = {{IoFieldText, 1, 0, 3, 0}, {IoFieldStrd, 4, 0, 4, 3}, {IoFieldStr, 8, 0, 8, 7},
                        {IoFieldText, 16, 0, 1, 0}, {IoFieldStr, 1, 1, 2, 9}};
  for (u16 i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const IoField* f = IoFieldRecord(i);
    EXPECT_EQ(+f->kind, items[i].kind);
    EXPECT_EQ(+f->column, items[i].column);
    EXPECT_EQ(+f->row, items[i].row);
    EXPECT_EQ(+f->width, items[i].width);
    EXPECT_EQ(+f->itemParameter, items[i].parameter);
  }
  // The index counts from 0, so 2 is the third part; the "strd" before it does not qualify.
  EXPECT_EQ(+IoNodeRecord(1)->selectedItem, 2) << "the first \"str\" item";
  EXPECT_EQ(+IoNodeRecord(1)->fieldCount, 5);
}

// There is one field table and one value table for the whole database, so each second pass
// overwrites the entry parsed before. Field records must not be kept across such a call.
TEST_F(IoDefinition, SecondPassesReplaceEachOther) {
  ASSERT_EQ(Load({"A : \"a\" = {}, { flag (0) \"FA\" = 0:\"a0\", 1:\"a1\"; };",
                  "B : \"b\" = {}, { value (1) \"FB\" = put:[%d]; };"}),
            2u);
  ASSERT_EQ(IoParseEntryDetails(1), 0);
  const IoHandle firstName = IoFieldRecord(0)->name;
  ASSERT_EQ(IoParseEntryDetails(1), 0);
  // The handle is the same because the pool is cut back to where the tree's texts end before the
  // entry's texts are added again. Without that, repeated parsing would fill the pool.
  EXPECT_EQ(+IoFieldRecord(0)->name, firstName) << "the same records again";
  EXPECT_EQ(IoValueCount(), 2u);
  ASSERT_EQ(IoParseEntryDetails(2, true), 0);
  EXPECT_EQ(IoFieldCount(), 1u);
  // B has a value field without named values, so A's two value records must be gone.
  EXPECT_EQ(IoValueCount(), 0u);
  EXPECT_EQ(+IoFieldRecord(0)->name, firstName) << "texts start again at the mark";
  EXPECT_EQ(PoolUtf8(IoFieldRecord(0)->name), "FB");
  EXPECT_EQ(NodeName(1), "A") << "the tree's texts stay";
}

// The node keeps the help's position and size, and the lines themselves are read from the file
// when wanted. A seek therefore has to come before the first IoNextHelpLine.
TEST_F(IoDefinition, HelpLinesComeBackFromTheFile) {
  ASSERT_EQ(Load({"R : \"r\" = {}, {};", "help = \"line one\",", "  \"line\\ttwo\", \"3\";"}), 1u);
  const IoNode* node = IoNodeRecord(1);
  EXPECT_EQ(+node->helpLines, 3);
  // The width is that of the longest line after escapes are resolved: "line one" and "line\ttwo"
  // both have 8 characters, the tab counting as one.
  EXPECT_EQ(+node->helpWidth, 8);
  EXPECT_EQ(+node->helpRow, 3);
  IoSeekHelp(node->helpPosition);
  std::vector<std::string> lines;
  char buffer[200];
  // A nonzero result marks the last line, which still has to be stored. The bound of 10 ends the
  // loop should that mark never come.
  for (int last = 0; !last && lines.size() < 10;) {
    last = IoNextHelpLine(buffer, sizeof buffer);
    lines.emplace_back(buffer);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"line one", "line\ttwo", "3"}));
  IoSeekHelp(node->helpPosition);
  char small[5];
  // The line is cut to four characters and the zero byte; the result is 0 because more lines
  // follow.
  EXPECT_EQ(IoNextHelpLine(small, sizeof small), 0);
  EXPECT_STREQ(small, "line");
}

// Runs the shipped definition file through both passes, first for chip 0, then for chip 6 with its
// extra register, and last for a chip code without a file of its own.
TEST_F(IoDefinition, OurDefinitionFileForTheDemoChip) {
  SetIoDefinitionDirectory(KESTRAM_SOURCE_DIR "/iowindow/definitions");
  CpuId = 0;
  PeripheralIoBase = 0xFFF000;  // the demo's BASE_PIO
  EXPECT_STREQ(IoDefinitionFileName(), "KSTV851.IO");
  const u32 lines = IoLoadDefinitionFile();
  ASSERT_EQ(IoErrorState().code, 0) << iotest::ToUtf8(IoErrorMessage()) << " line " << IoErrorState().line;
  std::vector<std::string> top;
  for (u32 line = 1; line <= lines; ++line) top.push_back(NodeName(IoNodeAtLine(line)));
  EXPECT_EQ(top, (std::vector<std::string>{"IDENT", "PORT", "INTC", "TIMER", "UART", "ADC"}));
  // the port group: four ports and their modes, no chip-6 register
  const u32 opened = IoExpandLine(2);
  std::vector<std::string> ports;
  for (u32 line = 3; line < 3 + (opened - lines); ++line) ports.push_back(NodeName(IoNodeAtLine(line)));
  EXPECT_EQ(ports, (std::vector<std::string>{"P0", "PM0", "P1", "PM1", "P2", "P3"}));
  const IoNode* p0 = IoNodeRecord(IoNodeAtLine(3));
  EXPECT_EQ(+p0->address, 0xFFF000u) << "offset 0 with BASE_PIO FFF000";
  EXPECT_EQ(+p0->width, 1);
  EXPECT_NE(+p0->helpPosition, 0u);
  ASSERT_EQ(IoParseEntryDetails(3), 0);
  ASSERT_EQ(IoFieldCount(), 5u);
  EXPECT_EQ(PoolUtf8(IoFieldRecord(4)->name), "P04-P07");
  EXPECT_EQ(+IoFieldRecord(4)->mask, 0xF0u);
  // every register and item of the file reads in its second pass
  for (u32 id = 1; IoNodeRecord(id); ++id) {
    if (IoNodeRecord(id)->flags & IoNodeGroup) continue;
    SCOPED_TRACE(NodeName(id));
    // As an error stays until the next load, one bad entry makes the entries after it fail too;
    // the first trace printed names the culprit.
    EXPECT_EQ(IoParseEntryDetails(id, true), 0) << IoErrorState().line;
  }
  // chip 6 has the port mode control register; an unknown chip the short file
  CpuId = 6;
  IoLoadDefinitionFile();
  u32 line = 0;
  u16 pmc3 = 0;
  // The reload built new records, so ids from the first chip no longer apply and the register is
  // searched by name.
  for (u32 id = 1; IoNodeRecord(id); ++id)
    if (NodeName(id) == "PMC3") pmc3 = static_cast<u16>(id);
  ASSERT_NE(pmc3, 0);
  IoRevealNode(pmc3, &line);
  EXPECT_EQ(line, 9u) << "behind IDENT, PORT and its six ports";
  CpuId = 99;
  EXPECT_STREQ(IoDefinitionFileName(), "KSTV850.IO");
  EXPECT_EQ(IoLoadDefinitionFile(), 2u);
  SetIoDefinitionDirectory("");
}

// Relies on the build tree's layout: the directory of this test program has "frontend" and "batch"
// as its neighbours.
TEST_F(IoDefinition, TheBuildPutsTheFilesBesideThePrograms) {
  // the build copies the definition files beside the test programs, the
  // batch debugger and the windowed debugger
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  SetIoDefinitionDirectory(self.parent_path().c_str());
  PeripheralIoBase = 0xFFF000;
  // Chip 0 has a file of its own and 99 takes the general one, so both ways of choosing are
  // covered.
  for (u16 chip : {0, 99}) {
    CpuId = chip;
    EXPECT_GT(IoLoadDefinitionFile(), 0u) << IoDefinitionDirectory() << IoDefinitionFileName();
    for (const char* program : {"frontend", "batch"})
      EXPECT_TRUE(std::filesystem::exists(self.parent_path().parent_path() / program / IoDefinitionFileName()));
  }
  SetIoDefinitionDirectory("");
}

// Several chip codes can share a file, as 0, 6 and 15 do, and a code that is not listed, such as 1
// or 0xFFFF, gets KSTV850.IO. The chip is passed as an argument here, so CpuId plays no part.
TEST_F(IoDefinition, ChipCodesChooseTheirFiles) {
  struct Case {
    u32 chip;
    const char* file;
  };
  const Case cases[] = {{0, "KSTV851.IO"},      {6, "KSTV851.IO"},     {15, "KSTV851.IO"},   {7, "KSTV852.IO"},
                        {12, "KSTV852.IO"},     {5, "KSTV853.IO"},     {13, "KSTV854.IO"},   {19, "KSTV831.IO"},
                        {29, "KSTV832.IO"},     {22, "KSTV850SA1.IO"}, {47, "KSTV850SB1.IO"}, {50, "KSTV850EMA1.IO"},
                        {51, "KSTV850EIA1.IO"}, {83, "KSTV850EME2.IO"}, {54, "KSTVR4122.IO"}, {70, "KSTVR4131.IO"},
                        {73, "KSTVR4181A.IO"},  {67, "KSTARM9.IO"},    {78, "KSTARM925.IO"}, {1, "KSTV850.IO"},
                        {0xFFFF, "KSTV850.IO"}};
  for (const Case& c : cases) EXPECT_STREQ(IoDefinitionFileNameFor(c.chip), c.file) << c.chip;
}

}  // namespace
