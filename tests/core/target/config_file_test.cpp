// The emulator configuration file "kstdruvo.cfg": every keyword, comments,
// line ends, malformed lines (never a crash) and the missing file.
#include <gtest/gtest.h>

#include <random>

#include "core/target/emulator_config.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/console/text_screen.h"
#include "tests/support/emulator_test_support.h"
#include "tests/support/file_open_checks.h"

namespace {
using emutest::EmulatorCore;

// StartCore takes the configuration text and brings the core up with it; the tests then look at
// what the reader left in globals such as MemoryMap, MemoryMapCount, InitPc and QuitFlag. Tests
// with several cases call TearDown themselves, and gtest calls it once more after the body, so it
// has to bear a second call.
class ConfigFile : public EmulatorCore {};

struct GoodCase {
  const char* name;
  std::string text;
  std::vector<MemoryRange> map;  // empty: the seeded whole space
};

TEST_F(ConfigFile, GoodFilesFillTheMap) {
  // Texts ending in \x1a check that Ctrl-Z ends the file: the FOO BAR behind it would otherwise be
  // a bad line. That literal is split in two because a hex escape takes every hex digit that
  // follows, and the F of FOO is one.
  const GoodCase cases[] = {
      {"empty", "", {}},
      {"comments only", "; a comment\r\n\r\n   ; another\r\n\x1a", {}},
      {"comment after operand", "MAP 100,1FF ; code\r\nMAP 0,0;zero\r\n\x1a", {{0x100, 0x1FF}, {0, 0}}},
      {"lower case", "map ff8000,ffffff\r\n", {{0xFF8000, 0xFFFFFF}}},
      {"no final line end", "MAP 100,1FF", {{0x100, 0x1FF}}},
      {"LF line ends", "MAP 100,1FF\nMAP 300,3FF\n", {{0x100, 0x1FF}, {0x300, 0x3FF}}},
      {"blanks", "\x81\x40\t  MAP\t0,FF\r\n", {{0, 0xFF}}},
      {"after Ctrl-Z", "MAP 0,FF\r\n\x1a" "FOO BAR\r\n", {{0, 0xFF}}},
  };
  for (const GoodCase& c : cases) {
    ASSERT_TRUE(StartCore(c.text)) << c.name;
    // The streamed messageBoxes[0] is evaluated only when the expectation fails, that is when a
    // box exists, so the empty list is not indexed.
    EXPECT_TRUE(driver.messageBoxes.empty()) << c.name << ": " << driver.messageBoxes[0];
    EXPECT_EQ(0, QuitFlag) << c.name;
    EXPECT_EQ(c.map.size(), MemoryMapCount) << c.name;
    // Without a MAP line the count stays 0 while entry 0 still spans the whole address space, so
    // code that uses the map must not take a count of 0 for "no memory".
    if (c.map.empty()) {
      EXPECT_EQ(0u, MemoryMap[0].start) << c.name;
      EXPECT_EQ(0xFFFFFFFFu, MemoryMap[0].end) << c.name;
    }
    // The count check above does not stop the test, so the loop is bounded by both sizes.
    for (size_t k = 0; k < c.map.size() && k < MemoryMapCount; ++k) {
      EXPECT_EQ(c.map[k].start, MemoryMap[k].start) << c.name << " " << k;
      EXPECT_EQ(c.map[k].end, MemoryMap[k].end) << c.name << " " << k;
    }
    // Closes this core so that the next case starts from a fresh one.
    TearDown();
  }
}

TEST_F(ConfigFile, InitialValuesAndPeripheralBase) {
  // Keywords are taken in any letter case, operands are hexadecimal, and a comment may follow the
  // operand directly. INIT_PC also lands in ProgramCounter and INIT_SP in r[3], the stack pointer.
  ASSERT_TRUE(StartCore("INIT_PC 200;start\r\ninit_sp FFE000\r\nBase_Pio FFF000\r\n\x1a"));
  EXPECT_EQ(1, InitPcGiven);
  EXPECT_EQ(0x200u, InitPc);
  EXPECT_EQ(0x200u, ProgramCounter);
  EXPECT_EQ(0xFFE000u, RegisterFile.r[3]);
  EXPECT_EQ(1, PeripheralIoBaseGiven);
  EXPECT_EQ(0xFFF000u, PeripheralIoBase);
  TearDown();
  // The Given flags are globals; a second start with a file lacking these keywords must bring them
  // back to 0.
  ASSERT_TRUE(StartCore("MAP 0,FF\r\n"));
  EXPECT_EQ(0, InitPcGiven);
  EXPECT_EQ(0, InitSpGiven);
  EXPECT_EQ(0, PeripheralIoBaseGiven);
}

// Builds one range more than the reader accepts. The numbers are written in decimal digits but
// read as hexadecimal, so the last line, for k = 20, is "MAP 2000,2010"; start stays below end,
// which leaves the count as the only thing wrong.
std::string TwentyOneMaps() {
  std::string text;
  for (int k = 0; k < 21; ++k) text += "MAP " + std::to_string(k * 100) + "," + std::to_string(k * 100 + 10) + "\r\n";
  return text;
}

TEST_F(ConfigFile, BadLinesEndTheProgramWithTheLineShown) {
  // 308 characters; the message box is expected to show just the first ConfigLineLimit of them.
  const std::string longLine = "INIT_PC " + std::string(300, '1');
  // shownLine is the offending line as the box quotes it, in code page 932 bytes and without its
  // line end. The last case gives the length 8 explicitly so that the zero byte stays in the text;
  // the box shows that byte as a blank.
  struct Case {
    std::string text;
    std::string shownLine;
  } cases[] = {
      {"MAP 100 , 1FF\r\n", "MAP 100 , 1FF"},
      {"MAP 200,100\r\n", "MAP 200,100"},
      {"MAP 100\r\n", "MAP 100"},
      {"; ok\r\nFLASH_MEM 0\r\n", "FLASH_MEM 0"},
      {"FOO 1\r\n", "FOO 1"},
      {"INIT_PC\r\n", "INIT_PC"},
      {"INIT_PC 10zz\r\n", "INIT_PC 10zz"},
      {"BASE_PIO (1\r\n", "BASE_PIO (1"},
      {TwentyOneMaps(), "MAP 2000,2010"},
      {longLine + "\r\n", longLine.substr(0, ConfigLineLimit)},
      {std::string("\x01\x02\xff\x00\x80MAP", 8), std::string("\x01\x02\xff \x80MAP", 8)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(StartCore(c.text));
    // An ASSERT, because the next check indexes the first box. Exactly one box means that reading
    // at start-up reports the first bad line and no more.
    ASSERT_EQ(1u, driver.messageBoxes.size()) << c.shownLine;
    EXPECT_EQ("KESTRAM ERROR: 環境ファイル(KSTDRUVO.CFG)のフォーマットが異常です\nKSTDRUVO.CFG:" + Cp932ToUtf8(c.shownLine),
              driver.messageBoxes[0]);
    // A bad line at start-up both sets QuitFlag and leads to one exit call with code -1.
    EXPECT_EQ(1, QuitFlag);
    EXPECT_EQ(1, emutest::ExitCalls);
    EXPECT_EQ(-1, emutest::LastExitCode);
    EXPECT_TRUE(driver.Exited());
    TearDown();
  }
}

TEST_F(ConfigFile, MissingFileEndsTheProgram) {
  // The false leaves the configuration file out.
  ASSERT_TRUE(StartCore("", {}, false));
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ("KESTRAM ERROR: 環境ファイル(KSTDRUVO.CFG)が見つかりません", driver.messageBoxes[0]);
  EXPECT_EQ(-1, emutest::LastExitCode);
  EXPECT_TRUE(driver.Exited());
}

// A file that is there but that the host will not let us read is not
// reported as missing.
TEST_F(ConfigFile, AnUnreadableFileIsNotCalledMissing) {
  // Must be set up before StartCore, since the file is read during start-up, and it stays in force
  // until the end of the test.
  filecheck::RefusedFile refused("kstdruvo.cfg");
  ASSERT_TRUE(StartCore("MAP 0,FFFF\r\n"));
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ("KESTRAM ERROR: 環境ファイル(KSTDRUVO.CFG)が読めません", driver.messageBoxes[0]);
  EXPECT_EQ(-1, emutest::LastExitCode);
  EXPECT_TRUE(driver.Exited());
}

TEST_F(ConfigFile, FileNameIsFoundInAnyLetterCase) {
  ASSERT_TRUE(StartCore("", {}, false));
  TearDown();
  // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array and
  // not a literal.
  char pattern[] = "/tmp/kestram-emu-XXXXXX";
  std::string dir = mkdtemp(pattern);
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // reader opens the file.
  std::ofstream(dir + "/KSTDRUVO.CFG", std::ios::binary) << "MAP 10,20\r\n";
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  // The file is looked up in the current directory, which belongs to the whole process; it is set
  // back below, before the directory is removed.
  ASSERT_EQ(0, chdir(dir.c_str()));
  ASSERT_EQ(0, OpenEmulator());
  // Clears any quit request left by the start without a file.
  QuitFlag = 0;
  EXPECT_EQ(0, ReadEmulatorConfig(1));
  EXPECT_EQ(1u, MemoryMapCount);
  EXPECT_EQ(0x10u, MemoryMap[0].start);
  CloseEmulator();
  ASSERT_EQ(0, chdir(cwd));
  std::filesystem::remove_all(dir);
}

TEST_F(ConfigFile, RereadingGoesOnAfterABadLineInEnglish) {
  ASSERT_TRUE(StartCore("MAP 0,FF\r\n"));
  // The rewritten file repeats MAP 0,FF, so a count of 2 further down shows two things: rereading
  // replaces the old map, and lines behind BAD are still taken.
  WriteFile("kstdruvo.cfg", "MAP 0,FF\r\nBAD\r\nMAP 200,2FF\r\nINIT_PC 40\r\n");
  // Switched only around the call, as later messages are expected in Japanese.
  JapaneseMessages = 0;
  EXPECT_EQ(1, ReadEmulatorConfig(1));  // outside the core: a box, and the program is to end
  JapaneseMessages = 1;
  EXPECT_EQ(2u, MemoryMapCount);
  EXPECT_EQ(0x40u, InitPc);
  EXPECT_EQ(1, QuitFlag);
  // At start-up a bad line ends in an exit call; here the reader only returns 1 and sets QuitFlag.
  EXPECT_EQ(0, emutest::ExitCalls);
  ASSERT_EQ(1u, driver.messageBoxes.size());
  EXPECT_EQ("KESTRAM ERROR: Wrong configuration file(KSTDRUVO.CFG) format\nKSTDRUVO.CFG:BAD", driver.messageBoxes[0]);
}

// Mutated files, read again and again: whatever they hold, the reader
// neither crashes nor reads out of bounds (run under the sanitizers).
TEST_F(ConfigFile, MutatedFilesNeverCrash) {
  const std::string seed = "MAP 0,3FFFF ; rom\r\nMAP FF8000,FFFFFF\r\nINIT_PC 100\r\nINIT_SP FFEF00\r\nBASE_PIO FFF000\r\n\x1a";
  ASSERT_TRUE(StartCore(seed));
  // A fixed seed, so a failing round comes back when the same build runs again.
  std::mt19937 random(1234);
  for (int round = 0; round < 400; ++round) {
    // Each round mutates the good text afresh, with 1 to 8 edits, so damage does not pile up from
    // round to round.
    std::string text = seed;
    int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the size: inserting there appends and cutting there changes
      // nothing, but overwriting needs the check in case 0.
      size_t at = random() % (text.size() + 1);
      switch (random() % 4) {
        case 0: if (at < text.size()) text[at] = static_cast<char>(random()); break;
        case 1: text.insert(at, std::string(random() % 200, static_cast<char>(random()))); break;
        case 2: text = text.substr(0, at); break;
        default: text.insert(at, ","); break;
      }
    }
    WriteFile("kstdruvo.cfg", text);
    // A bad line in the round before may have set it.
    QuitFlag = 0;
    ReadEmulatorConfig(1);
    EXPECT_LE(MemoryMapCount, MemoryMapCapacity);
  }
  // Leaves no quit request behind for the tear-down.
  QuitFlag = 0;
}

}  // namespace
