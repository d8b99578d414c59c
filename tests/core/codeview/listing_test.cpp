// The listing commands "U", "U" with "X" and "V", and the disassembly line,
// against the simulated target with a compiled program loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/runtime/code_view_state.h"
#include "core/runtime/coroutine.h"
#include "core/console/console_output.h"
#include "core/target/cpu_features.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/runtime/front_end_protocol.h"
#include "core/codeview/listing_commands.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/command_output.h"
#include "tests/support/emulator_test_support.h"
#include "tests/platform/emulator/elf_image.h"

namespace {

// An address as the listing commands take it.
std::string Hex(u32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return std::string(text);
}
using emutest::EmulatorCore;

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";

class Listing : public EmulatorCore {
 protected:
  // Starts the core and loads the program's segments and symbols as the
  // program loader would.
  void StartWithProgram(const std::string& elf, const std::string& config = kConfig) {
    ASSERT_TRUE(StartCore(config));
    ElfImage image;
    std::string error;
    ASSERT_TRUE(image.LoadFile(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/v850/" + elf, &error)) << error;
    driver.RunInCore([&] {
      for (const ElfSegment& s : image.segments)
        WriteTargetBlock(s.bytes.data(), s.addr, static_cast<u32>(s.bytes.size()));
      for (const auto& [name, value] : image.symbols)
        if (!name.empty() && name[0] == '_') AddSymbolSorted(name.c_str(), value, 0);
    });
  }

  // The output of a command line, run to its end (a busy listing is
  // resumed), without the trailing prompt.
  std::string Run(const std::string& line) {
    driver.TypeText(Utf8ToCp932(line));
    u32 mark = OutputMark();
    driver.SendKey(13);
    for (int i = 0; i < 100000 && driver.WaitState() == WaitBusy; ++i) driver.Heartbeat();
    // The highlight markers around symbol names (0xFF, 0xFE) are not text.
    std::string raw = OutputSince(mark);
    std::erase_if(raw, [](char c) { return c == '\xFF' || c == '\xFE'; });
    std::string out = Cp932ToUtf8(raw);
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\n>") == 0) out.resize(out.size() - 2);
    return out;
  }
};

constexpr char kBadAddress[] = "\n アドレス指定が誤りです";
constexpr char kBadData[] = "\n データ指定が誤りです";
constexpr char kMapError[] = "\nバス／アドレス／マップエラー";

// Rows checked against v850-elf-objdump -d of the same program (its syntax
// differs: reg2 last, decimal immediates, BNL for BNC, sp for r3).
TEST_F(Listing, MixedListingShowsLabelsHalfwordsAndInstructionText) {
  StartWithProgram("crc32_v850_O2.elf");
  EXPECT_EQ(
      "\n_start:"
      "\n00000000 07800064    JR\t64 __reset "
      "\n00000004 0000        NOP",
      Run("UX 0,4"));
  EXPECT_EQ(
      "\n000000B6 39E8        CMP\tr8,r7"
      "\n000000B8 05D9        BNC\tC2"
      "\n000000BA 07670001    ST.W\tr0,0[r7]"
      "\n000000BE 3A44        ADD\t4,r7"
      "\n000000C0 FDB5        BR\tB6"
      "\n000000C2 FF800026    JARL\tE8 _main ,r31"
      "\n000000C6 1A5C        ADD\t-4,r3"
      "\n000000C8 57630001    ST.W\tr10,0[r3]"
      "\n000000CC 4003        MOV\tr3,r8"
      "\n000000CE 4A04        MOV\t4,r9"
      "\n000000D0 3A01        MOV\t1,r7"
      "\n000000D2 3204        MOV\t4,r6"
      "\n000000D4 07FF0100    TRAP\t1F"
      "\n000000D8 57230001    LD.W\t0[r3],r10"
      "\n000000DC 380A        MOV\tr10,r7"
      "\n000000DE 3201        MOV\t1,r6"
      "\n000000E0 07FF0100    TRAP\t1F"
      "\n000000E4 07E00120    HALT"
      "\n_main:"
      "\n000000E8 1E03FFD0    ADDI\t-30,r3,r3"
      "\n000000EC DF630009    ST.W\tr27,8[r3]"
      "\n000000F0 DE400100    MOVHI\t100,r0,r27"
      "\n000000F4 DE3B8400    MOVEA\t-7C00,r27,r27",
      Run("UX B6,F4"));
  // Without operands the listing goes on where the last one ended.
  EXPECT_EQ(0xF8u, CodeViewAddress);
  std::string next = Run("UX ,F8");
  EXPECT_EQ("\n000000F8 701B        MOV\tr27,r14", next);
}

TEST_F(Listing, RangeEndsAfterTheInstructionThatHoldsTheEndAddress) {
  StartWithProgram("crc32_v850_O2.elf");
  // E9 lies inside the 4-byte ADDI at E8.
  EXPECT_EQ("\n_main:\n000000E8 1E03FFD0    ADDI\t-30,r3,r3", Run("UX E8,E9"));
  EXPECT_EQ("\n000000EC DF630009    ST.W\tr27,8[r3]", Run("UX EC,EC"));
  EXPECT_EQ(0xF0u, CodeViewAddress);
}

TEST_F(Listing, WithoutAnEndTheListingFillsTheCommandArea) {
  StartWithProgram("crc32_v850_O2.elf");
  const std::string out = Run("UX 2D0");
  size_t rows = 0;
  for (char c : out) rows += c == '\n';
  EXPECT_EQ(static_cast<size_t>(CommandAreaRows - 1), rows) << out;
  EXPECT_EQ(0u, out.find("\n___mulsi3:\n000002D0 "));
}

TEST_F(Listing, CtrlCStopsAListing) {
  StartWithProgram("crc32_v850_O2.elf");
  driver.clockStepPerRead = 50;  // every key poll finds the time to look
  driver.TypeText("UX 0");
  driver.SendKey(13);
  ASSERT_EQ(WaitBusy, driver.WaitState());
  driver.SendKey(3);
  for (int i = 0; i < 1000 && driver.WaitState() == WaitBusy; ++i) driver.Heartbeat();
  EXPECT_EQ(WaitForKey, driver.WaitState());
  EXPECT_LE(CodeViewAddress, 0x10u);  // a full listing ends far beyond
}

TEST_F(Listing, UnreadableAndUnmappedMemory) {
  StartWithProgram("crc32_v850_O2.elf");
  // The listing runs off the end of ROM: the last halfwords show, then the
  // map error ends it.
  driver.RunInCore([] {
    WriteTargetHalf(0x3FFFC, 0x0000);  // NOP
    WriteTargetHalf(0x3FFFE, 0x0780);  // first half of a 4-byte JR
  });
  EXPECT_EQ(
      "\n0003FFFC 0000        NOP"
      "\n0003FFFE ????        ???" +
          std::string(kMapError),
      Run("UX 3FFFC,40004"));
  EXPECT_EQ(kMapError, Run("UX 100000,100010"));
  // Odd addresses: the halfwords cannot be read there.
  EXPECT_EQ("\n00000101 ????        ???\n00000103 ????        ???", Run("UX 101,103"));
}

TEST_F(Listing, OperandErrors) {
  StartWithProgram("crc32_v850_O2.elf");
  struct Case {
    const char* line;
    const char* output;
  } cases[] = {
      {"UX 200,100", kBadAddress},  // end below start
      {"UX 100 200", kBadAddress},
      {"UX ((", kBadAddress},
      {"U ((", kBadAddress},
      {"U 100 5", kBadAddress},
      {"U 100000", kMapError},
      {"V", kBadData},  // no source modules yet
      {"V .", kBadData},
      {"V main.c 12", kBadData},
  };
  for (const Case& c : cases) EXPECT_EQ(c.output, Run(c.line)) << c.line;
}

TEST_F(Listing, UShowsDisassemblyInTheCodeArea) {
  StartWithProgram("crc32_v850_O2.elf");
  EXPECT_EQ("", Run("U E8"));
  EXPECT_EQ(0xE8u, CodeViewAddress);
  EXPECT_EQ(1, CodeViewMode);
  // No operand in disassembly mode keeps the address; "." is the PC.
  EXPECT_EQ("", Run("U"));
  EXPECT_EQ(0xE8u, CodeViewAddress);
  ProgramCounter = 0x64;
  EXPECT_EQ("", Run("U ."));
  EXPECT_EQ(0x64u, CodeViewAddress);
  // Outside disassembly mode no operand means the PC too.
  CodeViewMode = 2;
  CodeViewAddress = 0;
  EXPECT_EQ("", Run("U"));
  EXPECT_EQ(0x64u, CodeViewAddress);
  EXPECT_EQ(1, CodeViewMode);
}

TEST_F(Listing, LongInstructionsAreMarkedAndAFaultyEmulatorShowsQuestionMarks) {
  StartWithProgram("crc32_v850_O2.elf");
  const u8 saved = CpuFeatureFlags;
  CpuFeatureFlags = 0xC0;
  driver.RunInCore([] {
    const u16 words[] = {0x0621, 0x5678, 0x1234};  // the 48-bit MOV of the V850E
    for (u32 i = 0; i < 3; ++i) WriteTargetHalf(0x2000 + 2 * i, words[i]);
  });
  EXPECT_EQ("\n00002000 06215678..  MOV\t12345678,r1", Run("UX 2000,2000"));
  EXPECT_EQ(0x2006u, CodeViewAddress);
  // The same MOV at the end of ROM: whole when its last halfword is the
  // last one mapped, unreadable when that halfword lies past the end.
  driver.RunInCore([] {
    const u16 words[] = {0x0000, 0x0621, 0x5678, 0x1234};
    for (u32 i = 0; i < 4; ++i) WriteTargetHalf(0x3FFF8 + 2 * i, words[i]);
  });
  EXPECT_EQ("\n0003FFFA 06215678..  MOV\t12345678,r1", Run("UX 3FFFA,3FFFA"));
  driver.RunInCore([] {
    const u16 words[] = {0x0621, 0x5678};
    for (u32 i = 0; i < 2; ++i) WriteTargetHalf(0x3FFFC + 2 * i, words[i]);
  });
  EXPECT_EQ(
      "\n0003FFFC ????        ???"
      "\n0003FFFE ????        ???" +
          std::string(kMapError),
      Run("UX 3FFFC,40004"));
  CpuFeatureFlags = saved;
  std::string line;
  driver.RunInCore([&] {
    char buffer[kDisassemblyLineSize];
    EmulatorFaulty = 1;
    CodeViewAddress = 0xE8;
    FormatDisassemblyLine(false, buffer, sizeof buffer);
    EmulatorFaulty = 0;
    line = buffer;
  });
  EXPECT_EQ("000000E8 ????        ???", line);
  EXPECT_EQ(0xEAu, CodeViewAddress);
}

TEST_F(Listing, DisassembleAtAnswersTextAndLength) {
  StartWithProgram("crc32_v850_O2.elf");
  struct Result {
    int length;
    std::string text;
    i16 fault;
  };
  auto at = [&](u32 address) {
    Result r{};
    driver.RunInCore([&] {
      char text[64];
      MemoryFault = 0;
      r.length = DisassembleAt(address, text, sizeof text);
      r.text = text;
      r.fault = MemoryFault;
    });
    return r;
  };
  Result r = at(0xE8);
  EXPECT_EQ(2, r.length);
  EXPECT_EQ("ADDI\t-30,r3,r3", r.text);
  // A 2-byte instruction at the end of ROM: the look-ahead past the map
  // leaves no fault behind.
  driver.RunInCore([] { WriteTargetHalf(0x3FFFE, 0x0000); });
  r = at(0x3FFFE);
  EXPECT_EQ(1, r.length);
  EXPECT_EQ("NOP", r.text);
  EXPECT_EQ(0, r.fault);
  r = at(0x100000);
  EXPECT_EQ(1, r.length);
  EXPECT_EQ("???", r.text);
  EXPECT_NE(0, r.fault);
  // A small buffer gets a cut, terminated text.
  driver.RunInCore([&] {
    char text[4];
    r.length = DisassembleAt(0xE8, text, sizeof text);
    r.text = text;
  });
  EXPECT_EQ("ADD", r.text);
}

TEST_F(Listing, SymbolLabels) {
  StartWithProgram("crc32_v850_O2.elf");
  std::vector<std::pair<int, std::string>> results;
  driver.RunInCore([&] {
    for (auto [address, offset] : {std::pair<u32, bool>{0xE8, false}, {0xEC, false}, {0xEC, true}}) {
      u32 mark = OutputMark();
      int printed = PrintSymbolLabel(address, offset);
      results.emplace_back(printed, OutputSince(mark));
    }
  });
  ASSERT_EQ(3u, results.size());
  // The console shows the name between the markers highlighted.
  EXPECT_EQ(std::make_pair(1, std::string("\n\xFF_main\xFE:")), results[0]);
  EXPECT_EQ(std::make_pair(0, std::string("\n")), results[1]);
  EXPECT_EQ(std::make_pair(1, std::string("\n\xFF_main\xFE+4:")), results[2]);
}
// A long listing looks labels up only where a symbol may start; it must
// show the same lines as a look-up at every address: two names at one
// address, a name inside an instruction (never shown), a range that starts
// between symbols and one that ends before the next.
TEST_F(Listing, ListingAcrossSymbolsLabelsEveryAddressAsALookUpWould) {
  StartWithProgram("crc32_v850_O2.elf");
  struct Case {
    u32 start, end;
  };
  const Case cases[] = {{0x0, 0x3FE}, {0xEC, 0x1F0}, {0xE4, 0xE8}, {0xEA, 0xF0}};
  driver.RunInCore([&] {
    AddSymbolSorted("_alias_of_main", 0xE8, 0);
    AddSymbolSorted("_inside", 0xEA, 0);  // the second halfword of ADDI at E8
    AddSymbolSorted("_late", 0x100, 0);
    SortSymbols();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.start) + "," + Hex(c.end));
    std::string expected;
    driver.RunInCore([&] {
      const u32 mark = OutputMark();
      CodeViewAddress = c.start;
      while (CodeViewAddress <= c.end) {
        if (PrintSymbolLabel(CodeViewAddress, false)) ConPutChar('\n');
        FormatDisassemblyLine(true, nullptr, 0);
      }
      expected = OutputSince(mark);
    });
    std::erase_if(expected, [](char ch) { return ch == '\xFF' || ch == '\xFE'; });
    const std::string out = Run("UX " + Hex(c.start) + "," + Hex(c.end));
    EXPECT_EQ(Cp932ToUtf8(expected), out);
  }
  // The labels the look-up finds are there, the one inside an instruction not.
  const std::string all = Run("UX 0,3FE");
  EXPECT_NE(std::string::npos, all.find("\n_late:\n00000100 "));
  EXPECT_EQ(std::string::npos, all.find("_inside"));
}

// A range's code is read ahead in blocks: far fewer emulator calls than
// halfwords, and the rows and the emulator's error of reading each
// instruction alone, also where the emulator's memory ends inside a mapped
// range (at 0x40000 here) and where an instruction straddles that end.
TEST_F(Listing, ARangeReadInBlocksShowsTheRowsOfSingleReads) {
  StartWithProgram("crc32_v850_O2.elf", "MAP 0,4FFFF\r\nMAP FF8000,FFFFFF\r\n");
  driver.RunInCore([] {
    const u16 words[] = {0x0000, 0x0621, 0x5678, 0x1234, 0x0000, 0x0621};  // NOP, 48-bit MOV, NOP, cut MOV
    for (u32 i = 0; i < 6; ++i) WriteTargetHalf(0x3FFF4 + 2 * i, words[i]);
  });
  const u8 saved = CpuFeatureFlags;
  CpuFeatureFlags = 0xC0;
  struct Case {
    u32 start, end;
    u32 mostCalls;  // emulator calls the listing may make; 0: not counted
  };
  const Case cases[] = {
      {0x0, 0x3FE, 4}, {0x3FE00, 0x40010, 0}, {0x3FFF4, 0x3FFFF, 0}, {0x3FFFE, 0x40003, 0}, {0x101, 0x107, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.start) + "," + Hex(c.end));
    std::string expected, expectedError;
    driver.RunInCore([&] {
      EmulatorErrorText[0] = 0;
      const u32 mark = OutputMark();
      CodeViewAddress = c.start;
      while (CodeViewAddress <= c.end) {
        if (PrintSymbolLabel(CodeViewAddress, false)) ConPutChar('\n');
        FormatDisassemblyLine(true, nullptr, 0);
      }
      expected = OutputSince(mark);
      expectedError = EmulatorErrorText;
      EmulatorErrorText[0] = 0;
    });
    std::erase_if(expected, [](char ch) { return ch == '\xFF' || ch == '\xFE'; });
    const u32 calls = OutsideCallCount;
    EXPECT_EQ(Cp932ToUtf8(expected), Run("UX " + Hex(c.start) + "," + Hex(c.end)));
    EXPECT_EQ(expectedError, std::string(EmulatorErrorText));
    if (c.mostCalls != 0) {
      EXPECT_LE(OutsideCallCount - calls, c.mostCalls);
    }
  }
  CpuFeatureFlags = saved;
}

// The block read ahead is not kept past a change of the memory behind it,
// whichever way the change reached the emulator.
TEST_F(Listing, CodeReadAheadSeesMemoryChangedBehindIt) {
  StartWithProgram("crc32_v850_O2.elf");
  const struct {
    const char* how;
    void (*change)(u32 address, u32 value);
  } cases[] = {
      {"interface write", [](u32 address, u32 value) { EmuWriteHalf(address, value); }},
      {"block write",
       [](u32 address, u32 value) {
         const u8 bytes[2] = {static_cast<u8>(value), static_cast<u8>(value >> 8)};
         WriteTargetBlock(bytes, address, 2);
       }},
      {"typed write", [](u32 address, u32 value) { WriteTargetHalf(address, value); }},
  };
  for (const auto& c : cases) {
    u32 first = 0, second = 0, again = 0;
    driver.RunInCore([&] {
      BeginCodeReadAhead(0x3FF);
      first = ReadCodeHalf(0x100);
      c.change(0x100, first ^ 0xFFFF);
      second = ReadCodeHalf(0x100);
      c.change(0x100, first);
      again = ReadCodeHalf(0x100);
      EndCodeReadAhead();
    });
    EXPECT_EQ(first ^ 0xFFFF, second) << c.how;
    EXPECT_EQ(first, again) << c.how;
  }
}

TEST_F(Listing, ARangeToTheTopOfTheAddressSpaceEndsThere) {
  ASSERT_TRUE(StartCore(""));  // no MAP lines: every address counts as mapped
  const std::string out = Run("UX FFFFFFFC,FFFFFFFF");
  size_t rows = 0;
  for (char c : out) rows += c == '\n';
  EXPECT_GE(rows, 2u) << out;
  EXPECT_LE(rows, 3u) << out;
  EXPECT_EQ(0u, out.find("\nFFFFFFFC ")) << out;
}
}  // namespace
