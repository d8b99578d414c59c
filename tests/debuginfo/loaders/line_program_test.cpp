// Line-number programs: the rows of GCC's and the assembler's programs
// against the GNU tools' decoded dump of the same files, and malformed
// programs that lose their own lines only.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debuginfo/loaders/dwarf_line_program.h"
#include "tests/support/elf_sections.h"

namespace {
// Runs line-number programs through RunLineProgram and compares the rows it reports with expected
// ones. A Capture is the sink's context: the callbacks Begin, Add, End and EndSequence store rows
// and sequence ends in it and check that files are opened and closed in turn. RunAll walks a whole
// section from program to program. The expected rows come either from a decoded dump read by
// ReadDump or from byte programs put together by BuildProgram, where a test can damage one header
// field or opcode at a time.
struct Row {
  std::string file;
  u32 line;
  u32 address;
  bool statement = true;  // not compared by ==
  bool operator==(const Row& o) const { return file == o.file && line == o.line && address == o.address; }
};

// Collects what one run reports. The open flag spans the calls from Begin to End, and begins
// counts how often a file was opened, reopenings included.
struct Capture {
  std::vector<Row> rows;
  std::vector<Row> ends;  // the ends of sequences, line 0
  std::string file;
  int open = 0;
  int begins = 0;
  bool full = false;
};

int Begin(void* context, const char*, const char* name) {
  Capture& c = *static_cast<Capture*>(context);
  // The file before must have been closed, so two files are never open at once.
  EXPECT_EQ(c.open, 0);
  c.open = 1;
  ++c.begins;
  c.file = name;
  // Keeps the base name only, because the expected rows name files without their directories.
  const size_t slash = c.file.find_last_of('/');
  if (slash != std::string::npos) c.file = c.file.substr(slash + 1);
  return 0;
}
int Add(void* context, u32 line, u32 address, bool statement) {
  Capture& c = *static_cast<Capture*>(context);
  if (c.full) return 1;
  c.rows.push_back(Row{c.file, line, address, statement});
  return 0;
}
void End(void* context) { static_cast<Capture*>(context)->open = 0; }
void EndSequence(void* context, u32 address) {
  Capture& c = *static_cast<Capture*>(context);
  // The end of a sequence has to be reported while its last file is still open, since the row
  // takes its name from that file.
  EXPECT_EQ(c.open, 1);
  c.ends.push_back(Row{c.file, 0, address});
}

// Runs every program of the section; the results of each program.
std::vector<LineProgramResult> RunAll(const std::vector<u8>& section, Capture* capture) {
  const LineRowSink sink{capture, Begin, Add, End, EndSequence};
  const LineProgramOptions options{nullptr, false};
  std::vector<LineProgramResult> results;
  u32 offset = 0;
  const u32 size = static_cast<u32>(section.size());
  while (offset < size) {
    // Preset to the section's end, so the loop finishes if the reader leaves it unset.
    u32 next = size;
    results.push_back(RunLineProgram(section.data(), size, offset, options, sink, &next));
    // Holds for malformed programs too: a reader that stops at a fault still has to close the file
    // it opened.
    EXPECT_EQ(capture->open, 0);
    // Without progress the same program would be read forever.
    if (next <= offset) break;
    offset = next;
  }
  return results;
}

// The rows of "objdump --dwarf=decodedline": file, line, address and
// whether the row is a statement ("x" last); the end of a sequence ("-")
// adds no row but goes to ends (line 0) when given.
std::vector<Row> ReadDump(const std::string& path, std::vector<Row>* ends = nullptr) {
  std::ifstream in(path);
  std::vector<Row> rows;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream words(text);
    std::string file, line, address;
    // Headings and blank lines are told from rows by their words: a row has at least three, and
    // the third is an address, either "0" or starting with "0x".
    if (!(words >> file >> line >> address)) continue;
    if (address.rfind("0x", 0) != 0 && address != "0") continue;
    if (line == "-" && ends != nullptr) ends->push_back(Row{file, 0, static_cast<u32>(std::stoul(address, nullptr, 16))});
    // Has to come before the line number is converted, since std::stoul throws on "-".
    if (line == "-" || file == "File") continue;
    const bool statement = text.size() > 1 && text.compare(text.size() - 2, 2, " x") == 0;
    rows.push_back(
        Row{file, static_cast<u32>(std::stoul(line)), static_cast<u32>(std::stoul(address, nullptr, 16)), statement});
  }
  return rows;
}

TEST(LineProgram, RowsMatchTheGnuToolsDecodedDump) {
  const char* programs[] = {"probe_v850_O0", "probe_v850_O2", "probe_v850e_O0", "probe_v850e_O2", "lines_v850"};
  for (const char* name : programs) {
    const std::string base = FixturePath(std::string("dwarf/") + name);
    const std::vector<u8> section = ReadElfSection(base + ".elf", ".debug_line");
    // A missing fixture would otherwise give no rows and hide the real cause in later failures.
    ASSERT_FALSE(section.empty()) << name;
    Capture capture;
    for (LineProgramResult r : RunAll(section, &capture)) EXPECT_EQ(r, LineProgramOk) << name;
    std::vector<Row> ends;
    const std::vector<Row> expected = ReadDump(base + ".lines.txt", &ends);
    ASSERT_FALSE(expected.empty()) << name;
    // Each sequence's end, in the file of its last row (a module's code
    // goes on to it).
    EXPECT_EQ(capture.ends, ends) << name;
    // Fatal, because the loop below indexes both vectors by the same position.
    ASSERT_EQ(capture.rows.size(), expected.size()) << name;
    // The statement flag is compared on its own here because Row's == leaves it out.
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_TRUE(capture.rows[i] == expected[i] && capture.rows[i].statement == expected[i].statement)
          << name << " row " << i << ": " << capture.rows[i].file << ":" << capture.rows[i].line << " @" << std::hex
          << capture.rows[i].address << (capture.rows[i].statement ? " statement" : "");
  }
}

TEST(LineProgram, LongFilesKeepLineNumbersAbove32767) {
  const std::vector<u8> section = ReadElfSection(FixturePath("dwarf/lines_v850.elf"), ".debug_line");
  Capture capture;
  RunAll(section, &capture);
  bool far = false;
  // In a signed 16-bit field 33003 would turn into -32533.
  for (const Row& r : capture.rows) far = far || (r.file == "long.c" && r.line == 33003);
  EXPECT_TRUE(far);
}

// A hand-made program: header fields as given, then the opcodes.
struct ProgramSpec {
  // The defaults make a sound version 2 program with one file, so each test sets only what it is
  // about.
  u16 version = 2;
  u8 minLength = 2;
  u8 maxOperations = 1;  // DWARF 4 only
  // A special opcode is split with these three values: for 34, 34 - 13 = 21, then 21 / 14 = 1
  // address step and 21 % 14 = 7, giving a line change of -5 + 7 = 2.
  i8 lineBase = -5;
  u8 lineRange = 14;
  u8 opcodeBase = 13;
  // Operand counts of the standard opcodes 1 to 12, which let a reader step over an opcode it does
  // not know.
  std::vector<u8> standardLengths = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
  std::vector<std::string> files = {"a.c"};
  std::vector<u8> opcodes;
  // Added to the stored header length only; the unit length stays right, so the next program can
  // still be found.
  int headerLengthDelta = 0;
};

// Builds the part after the header length first, because both length fields depend on its size.
std::vector<u8> BuildProgram(const ProgramSpec& p) {
  std::vector<u8> header;
  header.push_back(p.minLength);
  if (p.version >= 4) header.push_back(p.maxOperations);
  header.push_back(1);
  header.push_back(static_cast<u8>(p.lineBase));
  header.push_back(p.lineRange);
  header.push_back(p.opcodeBase);
  // Writes exactly opcodeBase - 1 counts whatever the vector holds, with zeros once it runs out.
  for (size_t i = 0; i + 1 < p.opcodeBase; ++i) header.push_back(i < p.standardLengths.size() ? p.standardLengths[i] : 0);
  header.push_back(0);  // no include directories
  for (const std::string& f : p.files) {
    header.insert(header.end(), f.begin(), f.end());
    // The first zero ends the name; the other three are the directory, time and size of the file
    // entry.
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
  }
  header.push_back(0);
  std::vector<u8> out;
  const u32 headerLength = static_cast<u32>(header.size()) + p.headerLengthDelta;
  // Counts the version, the header length field and all that follows, but not its own four bytes.
  const u32 unitLength = 2 + 4 + static_cast<u32>(header.size() + p.opcodes.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(unitLength >> (8 * i)));
  out.push_back(static_cast<u8>(p.version));
  out.push_back(static_cast<u8>(p.version >> 8));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(headerLength >> (8 * i)));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), p.opcodes.begin(), p.opcodes.end());
  return out;
}

// An extended opcode: 0, the length 5 of what follows, opcode 2 and the address in little-endian
// order. 0x100 gives 0, 5, 2, 0, 1, 0, 0.
std::vector<u8> SetAddress(u32 a) { return {0, 5, 2, static_cast<u8>(a), static_cast<u8>(a >> 8), static_cast<u8>(a >> 16), static_cast<u8>(a >> 24)}; }
std::vector<u8> Cat(std::initializer_list<std::vector<u8>> parts) {
  std::vector<u8> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Also an extended opcode, of length 1 and without operands.
const std::vector<u8> kEndSequence = {0, 1, 1};

TEST(LineProgram, OpcodesScaleAddressesAndSkipUnknownStandardOpcodes) {
  ProgramSpec p;
  p.version = 3;
  // advance_pc 3 (scaled by 2); copy; special opcode 34 (address +2, line
  // +2); unknown standard opcode 12 with one ULEB operand; fixed_advance_pc
  // 6 (unscaled); advance_line 10; const_add_pc (17 x 2); copy; end.
  p.opcodes = Cat({SetAddress(0x100), {2, 3, 1}, {34}, {12, 0x85, 0x01}, {9, 6, 0}, {3, 10}, {8}, {1}, kEndSequence});
  Capture capture;
  const auto results = RunAll(BuildProgram(p), &capture);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], LineProgramOk);
  // The last address is 0x108 + 6 + 34 = 0x130, where the 17 steps of const_add_pc are (255 - 13)
  // / 14. The line is 3 + 10 = 13.
  const std::vector<Row> expected = {{"a.c", 1, 0x106}, {"a.c", 3, 0x108}, {"a.c", 13, 0x130}};
  EXPECT_EQ(capture.rows, expected);
}

// GCC's -gdwarf-4 writes version 4 (one more header field, the operations
// per instruction): its rows are read. Version 5 (GCC 12's default, libgcc's
// units) is stepped over by its length without rows or error when its
// header is sound, and the next program is read.
TEST(LineProgram, Version4IsReadAndASoundVersion5IsSteppedOver) {
  ProgramSpec v4;
  v4.version = 4;
  v4.opcodes = Cat({SetAddress(0x100), {2, 3, 1}, {34}, kEndSequence});
  // Follows each case in the section, so its row appears only if the first program was left at the
  // right place.
  ProgramSpec next;
  next.files = {"next.c"};
  next.opcodes = Cat({SetAddress(0x200), {1}, kEndSequence});
  // A version 5 header: address size, selector size, header length, then
  // a header this reader does not read.
  auto version5 = [](u8 addressSize, u32 headerLength) {
    const std::vector<u8> rest = {2, 1, 1, 0xFB, 0x0E, 0x0D, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0x1F, 1};
    // Comes to 30 and so fits the one byte written below. A header length of 10 stays inside the
    // unit, while 100 runs past it.
    const u32 unitLength = 2 + 2 + 4 + static_cast<u32>(rest.size());
    std::vector<u8> out = {static_cast<u8>(unitLength), 0, 0, 0, 5, 0, addressSize, 0};
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(headerLength >> (8 * i)));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  };
  struct Case {
    const char* what;
    std::vector<u8> first;
    // A sound version 5 must be told apart from a broken one: the first is unread, the second a
    // bad format, though neither gives rows.
    LineProgramResult result;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"version 4", BuildProgram(v4), LineProgramOk, {{"a.c", 1, 0x106}, {"a.c", 3, 0x108}, {"next.c", 1, 0x200}}},
      {"version 5", version5(4, 10), LineProgramUnread, {{"next.c", 1, 0x200}}},
      {"version 5 with 8-byte addresses", version5(8, 10), LineProgramBadFormat, {{"next.c", 1, 0x200}}},
      {"version 5 with a header past its unit", version5(4, 100), LineProgramBadFormat, {{"next.c", 1, 0x200}}},
  };
  for (const Case& k : cases) {
    std::vector<u8> section = k.first;
    const std::vector<u8> second = BuildProgram(next);
    section.insert(section.end(), second.begin(), second.end());
    Capture capture;
    const auto results = RunAll(section, &capture);
    ASSERT_EQ(results.size(), 2u) << k.what;
    EXPECT_EQ(results[0], k.result) << k.what;
    EXPECT_EQ(results[1], LineProgramOk) << k.what;
    EXPECT_EQ(capture.rows, k.rows) << k.what;
  }
}

TEST(LineProgram, AMalformedProgramLosesOnlyItsOwnRows) {
  ProgramSpec good;
  good.files = {"next.c"};
  good.opcodes = Cat({SetAddress(0x200), {1}, kEndSequence});
  struct Case {
    const char* what;
    ProgramSpec bad;
    size_t rowsBefore;  // rows the bad program gives before its fault
  };
  std::vector<Case> cases;
  {
    ProgramSpec p;
    p.version = 6;
    p.opcodes = Cat({SetAddress(0x100), {1}});
    cases.push_back({"version 6", p, 0});
  }
  {
    ProgramSpec p;
    p.version = 4;
    p.maxOperations = 4;
    p.opcodes = Cat({SetAddress(0x100), {1}});
    cases.push_back({"version 4 with 4 operations per instruction", p, 0});
  }
  {
    ProgramSpec p;
    // Opcode 20 is a special one here, and splitting it would divide by zero.
    p.lineRange = 0;
    p.opcodes = {20};
    cases.push_back({"line_range 0", p, 0});
  }
  {
    ProgramSpec p;
    // File numbers start at 1 in this version. The copy before the fault has already given its
    // row, which is kept.
    p.opcodes = Cat({SetAddress(0x100), {1}, {4, 0}, {1}});
    cases.push_back({"set_file 0", p, 1});
  }
  {
    ProgramSpec p;
    p.opcodes = Cat({SetAddress(0x100), {1}, {4, 2}, {1}});
    cases.push_back({"set_file beyond the table", p, 1});
  }
  {
    ProgramSpec p;
    // Claims 127 bytes where only three are left.
    p.opcodes = Cat({SetAddress(0x100), {1}, {0, 0x7F, 2, 0, 0}});
    cases.push_back({"extended length past the unit", p, 1});
  }
  {
    ProgramSpec p;
    // Leaves room for the counts of 8 standard opcodes, fewer than the nine that DWARF 2 defines.
    p.opcodeBase = 9;
    p.opcodes = {1};
    cases.push_back({"opcode_base 9", p, 0});
  }
  {
    ProgramSpec p;
    p.headerLengthDelta = 1000;
    p.opcodes = {1};
    cases.push_back({"header_length past the unit", p, 0});
  }
  {
    ProgramSpec p;
    // Ten continuation bytes and a last one put the set bit at position 70, more than a 32-bit or
    // 64-bit value can hold.
    p.opcodes = Cat({SetAddress(0x100), {2, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, {1}});
    cases.push_back({"over-long LEB128", p, 0});
  }
  {
    ProgramSpec p;
    // As signed LEB128, 0x7F is -1 and 0x7E is -2, so the line goes from 1 to 0 to -2 and the copy
    // is never reached.
    p.opcodes = Cat({SetAddress(0x100), {3, 0x7F}, {3, 0x7E}, {1}});  // line 1 - 1 - 2
    cases.push_back({"negative line", p, 0});
  }
  for (const Case& k : cases) {
    std::vector<u8> section = BuildProgram(k.bad);
    const std::vector<u8> next = BuildProgram(good);
    section.insert(section.end(), next.begin(), next.end());
    Capture capture;
    const auto results = RunAll(section, &capture);
    ASSERT_EQ(results.size(), 2u) << k.what;
    EXPECT_EQ(results[0], LineProgramBadFormat) << k.what;
    EXPECT_EQ(results[1], LineProgramOk) << k.what;
    // The extra row is the sound program's, which must come through whatever the first one did.
    ASSERT_EQ(capture.rows.size(), k.rowsBefore + 1) << k.what;
    EXPECT_TRUE((capture.rows.back() == Row{"next.c", 1, 0x200})) << k.what;
  }
}

TEST(LineProgram, UnitLengthsOutsideTheSectionEndTheReading) {
  ProgramSpec p;
  p.opcodes = Cat({SetAddress(0x100), {1}, kEndSequence});
  std::vector<u8> section = BuildProgram(p);
  // The section is 47 bytes long and its true unit length is 43. A length of 47 therefore ends 4
  // bytes past the section, 0 leaves no room for a header, and the last value is far outside.
  for (u32 length : {0u, static_cast<u32>(section.size()), 0xFFFFFFF0u}) {
    std::vector<u8> s = section;
    for (int i = 0; i < 4; ++i) s[i] = static_cast<u8>(length >> (8 * i));
    Capture capture;
    // Starts at 0 so that the check below proves the reader moved it to the section's end, where a
    // walk such as RunAll's stops.
    u32 next = 0;
    const LineRowSink sink{&capture, Begin, Add, End, nullptr};
    EXPECT_EQ(RunLineProgram(s.data(), static_cast<u32>(s.size()), 0, LineProgramOptions{nullptr, false}, sink, &next),
              LineProgramBadFormat);
    EXPECT_EQ(next, s.size());
    EXPECT_TRUE(capture.rows.empty());
  }
}

TEST(LineProgram, FilesOpenOnRowsAndLinkerDroppedSequencesAreSkipped) {
  ProgramSpec p;
  p.files = {"a.c", "b.h"};
  // A sequence at address 0 (dropped code), then a real one that moves
  // between the two files; line 0 rows open the file but add no line.
  p.opcodes = Cat({SetAddress(0), {1}, {2, 2}, {1}, kEndSequence, SetAddress(0x300), {1}, {4, 2}, {3, 9}, {1},
                   {4, 1}, {3, 0x76}, {1}, kEndSequence});
  Capture plain;
  RunAll(BuildProgram(p), &plain);
  // Without skipping, the sequence at 0 gives rows at 0 and 4, and the real one gives two more.
  EXPECT_EQ(plain.rows.size(), 4u);  // two rows of the dropped sequence
  Capture skipping;
  const LineRowSink sink{&skipping, Begin, Add, End, EndSequence};
  u32 next = 0;
  const std::vector<u8> section = BuildProgram(p);
  EXPECT_EQ(RunLineProgram(section.data(), static_cast<u32>(section.size()), 0, LineProgramOptions{nullptr, true}, sink,
                           &next),
            LineProgramOk);
  const std::vector<Row> expected = {{"a.c", 1, 0x300}, {"b.h", 10, 0x300}};
  EXPECT_EQ(skipping.rows, expected);  // line 0 of a.c adds no row
  EXPECT_EQ(skipping.begins, 3);
  const std::vector<Row> ends = {{"a.c", 0, 0x300}};
  EXPECT_EQ(plain.ends.size(), 2u);
  EXPECT_EQ(skipping.ends, ends);  // the dropped sequence ends nothing
}
}  // namespace
