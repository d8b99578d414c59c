// What a file named for a load is, from its headers alone: whole ELF and
// COFF programs, the same cut short at each of their tables and contents,
// files that are no program at all, and files that cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "debuginfo/loaders/program_file_kind.h"
#include "tests/support/coff_writer.h"
#include "tests/support/compare_coff.h"
#include "tests/support/key_test_support.h"
#include "tests/support/random_bytes.h"

namespace {

using Bytes = std::vector<u8>;
// Assembles a little-endian value from the lowest byte up. The top byte is widened to u32 first,
// since shifting a promoted int by 24 could reach its sign bit. Nothing checks the range, so at +
// 3 must lie inside d.
u32 Get32(const Bytes& d, size_t at) { return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<u32>(d[at + 3]) << 24; }
u16 Get16(const Bytes& d, size_t at) { return static_cast<u16>(d[at] | d[at + 1] << 8); }

// A file that can't be opened gives an empty vector, not an error, so callers must check the size
// before reading fields.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ProgramFileKindTest : public ::testing::Test {
 protected:
  ProgramFileKind Examine(const Bytes& bytes) {
    WriteFileBytes(dir.File("file"), std::string(bytes.begin(), bytes.end()));
    return ExamineProgramFile(dir.File("file").c_str());
  }
  // GoogleTest builds a new fixture for each test, so each one gets its own directory object,
  // while the Examine calls within a test reuse one file name.
  TemporaryDirectory dir;
};

TEST_F(ProgramFileKindTest, AnElfProgramCutAtAnyTableOrContentsIsCutShort) {
  const Bytes elf = ReadBytes(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/dbg_v850e_O0.elf");
  ASSERT_GT(elf.size(), 3000u);
  EXPECT_EQ(ProgramFileElf, Examine(elf));
  const u32 phoff = Get32(elf, 28), shoff = Get32(elf, 32);
  const u16 phnum = Get16(elf, 44), shnum = Get16(elf, 48);
  // 4 keeps just the magic, 30 splits e_phoff (bytes 28 to 31), and 51 is one byte short of the
  // 52-byte header. shoff + 39 likewise lacks the last byte of the first section header.
  std::vector<size_t> cuts = {4, 30, 51, 3000, phoff + 5, shoff + 39, elf.size() - 1};
  for (u32 k = 0; k < phnum; ++k) {
    const size_t p = phoff + k * 32;
    // Loadable segments (type 1) with bytes in the file lose their last byte: offset 0x100 and
    // size 0x20 give a cut at 0x11F.
    if (Get32(elf, p) == 1 && Get32(elf, p + 16) != 0) cuts.push_back(Get32(elf, p + 4) + Get32(elf, p + 16) - 1);
  }
  for (u32 i = 1; i < shnum; ++i) {
    const size_t h = shoff + i * 40;
    // Type 8 (SHT_NOBITS) has a size but occupies no file bytes, so a cut computed from it would
    // prove nothing.
    if (Get32(elf, h + 4) != 8 && Get32(elf, h + 20) != 0) cuts.push_back(Get32(elf, h + 16) + Get32(elf, h + 20) - 1);
  }
  for (size_t cut : cuts) {
    ASSERT_LT(cut, elf.size());
    EXPECT_EQ(ProgramFileCutShort, Examine(Bytes(elf.begin(), elf.begin() + static_cast<long>(cut)))) << cut;
  }
  // one of another class or byte order is the ELF reader's to refuse
  Bytes wide = elf;
  // Class 2 is 64-bit. The same 3000-byte prefix counts as cut short above, so only the class byte
  // changes the answer.
  wide[4] = 2;
  EXPECT_EQ(ProgramFileElf, Examine(Bytes(wide.begin(), wide.begin() + 3000)));
}

TEST_F(ProgramFileKindTest, ACoffProgramCutAtAnyTableOrContentsIsCutShort) {
  const coffwriter::Image coff = coffwriter::Write(CompareProgramInCoff());
  const Bytes& g = coff.bytes;
  EXPECT_EQ(ProgramFileCoff, Examine(g));
  std::vector<size_t> cuts = {20 + 28, coff.sectionHeaders + 40 + 7, coff.lineTable + 3, coff.symbolTable + 18,
                              coff.stringTable - 1, coff.stringTable + 6, g.size() - 1};
  for (size_t cut : cuts) {
    ASSERT_LT(cut, g.size());
    EXPECT_EQ(ProgramFileCutShort, Examine(Bytes(g.begin(), g.begin() + static_cast<long>(cut)))) << cut;
  }
}

TEST_F(ProgramFileKindTest, FilesThatAreNoProgramAndFilesThatCannotBeOpened) {
  const std::string random = PseudoRandomBytes(20000, 48);
  // bytes is a std::string because the COFF case contains NULs; its explicit length of 4 keeps
  // them.
  const struct {
    const char* name;
    std::string bytes;
  } foreign[] = {
      {"empty", ""},
      {"text", "this is not an object file\n"},
      {"random bytes", random},
      {"ELF without its 0x7F", "XELF" + std::string(100, '\1')},
      {"a COFF header's first bytes", std::string("\x9e\x00\x01\x00", 4)},
  };
  for (const auto& c : foreign)
    EXPECT_EQ(ProgramFileForeign, Examine(Bytes(c.bytes.begin(), c.bytes.end()))) << c.name;
  EXPECT_EQ(ProgramFileMissing, ExamineProgramFile(dir.File("missing").c_str()));
  // A blocking open for reading would hang on a fifo that has no writer.
  ASSERT_EQ(0, mkfifo(dir.File("fifo").c_str(), 0644));
  EXPECT_EQ(ProgramFileNotPlain, ExamineProgramFile(dir.File("fifo").c_str()));  // never waited on
  ASSERT_EQ(0, mkdir(dir.File("folder").c_str(), 0755));
  EXPECT_EQ(ProgramFileFolder, ExamineProgramFile(dir.File("folder").c_str()));
  std::remove(dir.File("fifo").c_str());
  rmdir(dir.File("folder").c_str());
}

}  // namespace
