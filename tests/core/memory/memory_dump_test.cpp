// D in every size and radix, and the Memory window's lines, against the
// simulated target.
#include <gtest/gtest.h>

#include <cstring>

#include "core/target/emulator_error.h"
#include "core/memory/memory_dump.h"
#include "core/runtime/front_end_protocol.h"
#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/runtime/parse.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/memory_command_support.h"

namespace {
using memtest::kBadAddress;
using memtest::kBadFormat;
using memtest::kMapError;

class MemoryDump : public memtest::MemoryCommands {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    LoadLetters(0x1000, 64);
    Load(0x2000, {0xFF, 0x80, 0xFF, 0x80, 0x00, 0x7F, 0xFF, 0xFF});
    // 1.5f; 1.0; -2.5; 1e100; extended 1.5; Shift-JIS "あ" (82 A0) split
    // over a line end.
    Load(0x3000, {0x00, 0x00, 0xC0, 0x3F});
    Load(0x3008, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    Load(0x3010, {0, 0, 0, 0, 0, 0, 0x04, 0xC0});
    Load(0x3018, {0x7D, 0xC3, 0x94, 0x25, 0xAD, 0x49, 0xB2, 0x54});
    Load(0x3020, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F});
    Load(0x4000, {0x41, 0x82, 0xA0, 0x42, 0x82, 0xA0, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x82});
    Load(0x4010, {0xA0, 0x41});
  }
};

struct DumpCase {
  const char* command;
  const char* output;
};

// In order: the radix and the continuation carry from one row to the next.
TEST_F(MemoryDump, SizesAndRadixes) {
  const DumpCase cases[] = {
      {"DB 1000,100F", "00001000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP"},
      {"D", "00001010  51 52 53 54 55 56 57 58  59 5A 5B 5C 5D 5E 5F 60  QRSTUVWXYZ[\\]^_`"},
      {"db 1000", "00001000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP"},
      {"DW 1000,,4,/D", "00001000   16961  17475   17989  18503  ABCDEFGH"},
      // No operands: on after the last dump with its size, radix and count.
      {"D", "00001008   19017  19531   20045  20559  IJKLMNOP"},
      {"DW 1000,,,/H", "00001000  4241 4443 4645 4847  4A49 4C4B 4E4D 504F  ABCDEFGHIJKLMNOP"},
      {"DD 1000", "00001000  44434241 48474645  4C4B4A49 504F4E4D  ABCDEFGHIJKLMNOP"},
      {"DD 1000,,,/O", "00001000  10420641101 11021643105  11422645111 12023647115  ABCDEFGHIJKLMNOP"},
      {"DB 1000", "00001000  101 102 103 104  105 106 107 110  ABCDEFGH"},
      {"DW 1000", "00001000  041101 042103  043105 044107  ABCDEFGH"},
      {"DD 1000,,,/D", "00001000   1145258561  1212630597   1280002633  1347374669  ABCDEFGHIJKLMNOP"},
      // Bytes and halfwords in decimal are signed; words are not cut.
      {"DB 2000,,8", "00002000    -1 -128   -1 -128     0  127   -1   -1  ........"},
      {"DW 2000,,4", "00002000  -32513 -32513   32512     -1  ........"},
      {"DD 2000,,2", "00002000  -2130738945       -33024  ........"},
      {"DB 1000,,3,/H", "00001000  41 42 43  ABC"},
      {"DA 1000", "00001000  ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"},
      {"DA 1000,,100",
       "00001000  ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~......................................"},
      {"DS 3000", "00003000  00 00 C0 3F      1.500000e+00"},
      {"DL 3008", "00003008  00 00 00 00 00 00 F0 3F      1.000000000000000e+000"},
      {"DL 3010", "00003010  00 00 00 00 00 00 04 C0     -2.500000000000000e+000"},
      {"DL 3018", "00003018  7D C3 94 25 AD 49 B2 54      1.000000000000000e+100"},
      // The 10-byte extended size of the window's letter list; "T" is a
      // size, never the start of an address.
      {"DT 3020", "00003020  00 00 00 00 00 00 00 C0 FF 3F      1.500000000000000e+000"},
      // Shift-JIS pairs; a lead byte at the end of the line shows '.'.
      {"DB 4000", "00004000  41 82 A0 42 82 A0 43 44  45 46 47 48 49 4A 4B 82  A\x82\xa0" "B\x82\xa0" "CDEFGHIJK."},
  };
  for (const DumpCase& c : cases) EXPECT_EQ(Cp932ToUtf8(c.output), Run(c.command)) << c.command;
}

TEST_F(MemoryDump, WithoutAnEndTheConsoleShowsOneLine) {
  EXPECT_EQ("00001000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP", Run("DB 1000"));
  // With an end: every line up to it.
  EXPECT_EQ(
      "00001000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\n"
      "00001010  51 52 53 54 55 56 57 58  59 5A 5B 5C 5D 5E 5F 60  QRSTUVWXYZ[\\]^_`",
      Run("DB 1000,1011"));
  EXPECT_EQ("00001020  61 62 63 64 65 66 67 68  69 6A 6B 6C 6D 6E 6F 70  abcdefghijklmnop", Run("D"));
}

TEST_F(MemoryDump, BadOperandsAreTheAddressError) {
  const char* const bad[] = {"DB 1000,,33", "DB 1000,,0", "DA 1000,,129", "DB 2000,1000", "DB 1000,,,/X",
                             "DB 1000 1",   "DB 1000,,4,5", "DW 1000,,4,/D,/H", "DB 1000,zz"};
  for (const char* command : bad) EXPECT_EQ(kBadAddress, Run(command)) << command;
  // The failed commands left the continuation where it was.
  EXPECT_EQ("00000000  FF FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF  ................", Run("D"));
}

TEST_F(MemoryDump, ADumpRunningIntoAnUnmappedLineStopsThere) {
  // The second line lies outside the map: one message and the end.
  EXPECT_EQ(std::string("0003FFF0  FF FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF  ................\n") + kMapError,
            Run("DB 3FFF0,4003F"));
  // The unmapped line is where "D" goes on.
  EXPECT_EQ(kMapError, Run("D"));
  EXPECT_EQ(kMapError, Run("DB FF0000"));
}

TEST_F(MemoryDump, ALineThatLeavesTheMapShowsQuestionMarksFromTheFirstMissingItem) {
  EXPECT_EQ("0003FFF8  FF FF FF FF FF FF FF FF  ????", Run("DB 3FFF8,4003F"));
  EXPECT_EQ("0003FFFC  FFFFFFFF ????", Run("DD 3FFFC,,,/H"));
  // The emulator has nothing behind this mapped range: its error ends the
  // dump after the line.
  EXPECT_EQ("00100000  ????", Run("DB 100000,10003F"));
}

TEST_F(MemoryDump, UserBreakStopsALongDump) {
  driver.clockStepPerRead = 50;
  driver.TypeLine("DB 0,3FFFF");
  ASSERT_EQ(WaitBusy, driver.WaitState());
  driver.SendKey(27);
  Settle();
  std::vector<std::string> rows = driver.CommandAreaRows();
  EXPECT_EQ(">", rows.back());
  EXPECT_LT(rows.size(), 200u);
  // The Esc was taken: the next dump runs to its end.
  driver.clockStepPerRead = 0;
  EXPECT_EQ(
      "00001000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\n"
      "00001010  51 52 53 54 55 56 57 58  59 5A 5B 5C 5D 5E 5F 60  QRSTUVWXYZ[\\]^_`",
      Run("DB 1000,101F,,/H"));
}

class MemoryDumpFaulty : public memtest::MemoryCommands {};

TEST_F(MemoryDumpFaulty, QuestionMarksWhileTheEmulatorIsFaulty) {
  ASSERT_TRUE(Start({{"ZYN4W32_FAULT", "117:ZynReadMemory"}}));
  EXPECT_EQ("00001000  ????", Run("DB 1000"));
  EXPECT_EQ("00001000  ????", Run("DS 1000"));
}

// The Memory window's lines: address column, marks, sizes, recompute.
TEST_F(MemoryDump, MemoryWindowLines) {
  struct WindowCase {
    u32 sizeIndex;
    u8 radix;
    u32 start;
    int mark;
    const char* line;
    u32 items;
    u32 width;
  } cases[] = {
      {0, 0, 0x1000, -1, "00001000   41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 ", 16, 2},
      {0, 0, 0x1000, 3, "00001000+3 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 ", 16, 2},
      {0, 0, 0x1000, 20, "00001000+* 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 ", 16, 2},
      {1, 3, 0x1000, -1, "00001000    16961  17475   17989  18503 ", 4, 6},
      {2, 0, 0x1000, -1, "00001000   44434241 48474645  4C4B4A49 504F4E4D ", 4, 8},
      {3, 0, 0x3000, -1, "00003000        1.500000e+00", 1, 13},
      {4, 0, 0x3010, -1, "00003010       -2.500000000000000e+000", 1, 23},
      {5, 0, 0x3020, -1, "00003020        1.500000000000000e+000", 1, 23},
      {6, 0, 0x1000, -1, "00001000   ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`", 32, 1},
  };
  for (const WindowCase& c : cases) {
    MemoryView view{c.start, c.radix, 0, 0, 0, c.sizeIndex, 0, 1};
    char line[256];
    FormatMemoryLine(line, sizeof line, 0, &view, c.mark);
    EXPECT_EQ(c.line, std::string(line)) << c.sizeIndex << " " << c.mark;
    EXPECT_EQ(0u, view.recompute);
    EXPECT_EQ(c.items, view.itemsPerLine) << c.sizeIndex;
    EXPECT_EQ(c.width, view.itemWidth) << c.sizeIndex;
  }
  // Row n shows start + n x items x size; a recompute flag of 2 only
  // derives the fields and answers the items per line.
  MemoryView view{0x1000, 0, 0, 0, 0, 2, 0, 2};
  char line[256] = "x";
  EXPECT_EQ(4u, FormatMemoryLine(line, sizeof line, 0, &view, -1));
  EXPECT_EQ(1u, view.recompute);
  EXPECT_EQ(4u, view.itemSize);
  FormatMemoryLine(line, sizeof line, 1, &view, -1);
  EXPECT_EQ("00001010   54535251 58575655  5C5B5A59 605F5E5D ", std::string(line));
  // Lines for the window neither reach the screen nor move the dump.
  EXPECT_EQ("00001000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP", Run("DB 1000,,,/H"));
  FormatMemoryLine(line, sizeof line, 7, &view, -1);
  EXPECT_EQ("00001010  51 52 53 54 55 56 57 58  59 5A 5B 5C 5D 5E 5F 60  QRSTUVWXYZ[\\]^_`", Run("D"));
  // An unmapped window line shows question marks, no message.
  MemoryView outside{0x3FFF8, 0, 0, 0, 0, 0, 0, 1};
  FormatMemoryLine(line, sizeof line, 0, &outside, -1);
  EXPECT_EQ("0003FFF8   FF FF FF FF FF FF FF FF  ????", std::string(line));
  EXPECT_EQ(0, PendingMessageId);
}

// The count a window line was given stays for bytes, halfwords and words
// (the address dialog's columns); 0 or one beyond 32 takes the default.
TEST_F(MemoryDump, MemoryWindowLinesKeepTheCountTheyWereGiven) {
  const struct {
    u32 sizeIndex, given;
    const char* line;
    u32 items;
  } cases[] = {
      {0, 8, "00001000   41 42 43 44  45 46 47 48 ", 8},
      {0, 3, "00001000   41 42 43 ", 3},
      {1, 2, "00001000   4241  4443 ", 2},
      {0, 0, "00001000   41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 ", 16},
      {0, 33, "00001000   41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 ", 16},
  };
  for (const auto& c : cases) {
    MemoryView view{0x1000, 0, 0, c.given, 0, c.sizeIndex, 0, 1};
    char line[512];
    FormatMemoryLine(line, sizeof line, 0, &view, -1);
    EXPECT_EQ(c.line, std::string(line)) << c.sizeIndex << " " << c.given;
    EXPECT_EQ(c.items, view.itemsPerLine) << c.sizeIndex << " " << c.given;
  }
}

// Watch mode only parses: the parameters of a memory watch, no output.
TEST_F(MemoryDump, WatchModeFillsTheLastDumpParameters) {
  struct Case {
    const char* text;  // from the size letter on
    bool ok;
    DumpParams params;
  } cases[] = {
      {"W 1000,,4,/D", true, {0x1000, 3, 4, 4, 'W'}},
      {"B 2000", true, {0x2000, 3, 3, 1, 'B'}},  // the radix of the last dump, one item
      {"A 2000", true, {0x2000, 3, 3, 32, 'A'}},
      {"D 10,,2,/H", true, {0x10, 0, 2, 2, 'D'}},
      {"", false, {}},  // watch mode needs a start
      {"B 10,,33", false, {}},
      {"T 10", false, {}},
  };
  Run("DB 0,,4,/D");
  for (const auto& c : cases) {
    LastDumpParams = {};
    bool failed = false;
    driver.RunInCore([&] {
      static char text[64];
      std::strcpy(text, c.text);
      ParsePointer = text;
      ErrorWord = 0;
      DumpCommandCore(DumpModeWatch);
      failed = ErrorWord != 0;
      ErrorWord = 0;
    });
    EXPECT_EQ(!c.ok, failed) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(c.params.start, LastDumpParams.start) << c.text;
    EXPECT_EQ(c.params.radixIndex, LastDumpParams.radixIndex) << c.text;
    EXPECT_EQ(c.params.format, LastDumpParams.format) << c.text;
    EXPECT_EQ(c.params.itemsPerLine, LastDumpParams.itemsPerLine) << c.text;
    EXPECT_EQ(c.params.sizeLetter, LastDumpParams.sizeLetter) << c.text;
  }
}

// A line with its symbol: the name of the symbol exactly at the address.
TEST_F(MemoryDump, SymbolLinesNameTheSymbolAtTheirAddress) {
  ASSERT_EQ(0, AddSymbolSorted("table", 0x1000, 0));
  char line[256];
  auto Line = [&](u32 address) {
    BeginCaptureBuffer(line, sizeof line);
    DumpSizeLetter = 'W';
    DumpLine(address, 0, 1, 4, DumpKindSymbol);
    EndCaptureBuffer();
    DumpSizeLetter = 'B';
    return std::string(line);
  };
  EXPECT_EQ("00001000  4241 4443  4645 4847  table", Line(0x1000));
  EXPECT_EQ("00001008  4A49 4C4B  4E4D 504F ", Line(0x1008));
  ResetDebugInfoStore();
}

// Every value of a line reads as the core's formatter writes it with the
// line's entry of the format table, whatever the size, radix and entry;
// the line at 0x2000 holds each byte's extremes.
TEST_F(MemoryDump, LineValuesFollowTheFormatTableInEverySizeAndEntry) {
  const u8 bytes[8] = {0xFF, 0x80, 0xFF, 0x80, 0x00, 0x7F, 0xFF, 0xFF};
  const struct {
    char letter;
    u32 size;
  } sizes[] = {{'B', 1}, {'W', 2}, {'D', 4}};
  char line[512];
  for (const auto& z : sizes)
    for (int radix : {0, 3, 6})
      for (u32 format = 0; format < 9; ++format) {
        const u32 count = 8 / z.size;
        std::string expected = "00002000  ";
        for (u32 i = 0; i < count; ++i) {
          u32 value = 0;
          for (u32 b = z.size; b-- > 0;) value = (value << 8) | bytes[i * z.size + b];
          if (radix == 3 && z.size < 4) value = static_cast<u32>(z.size == 1 ? i32(int8_t(value)) : i32(int16_t(value)));
          char field[32];
          FormatText(field, sizeof field, DumpFormatTable[format], value);
          expected += field;
          if (i + 1 == count / 2) expected += ' ';
        }
        BeginCaptureBuffer(line, sizeof line);
        DumpSizeLetter = z.letter;
        DumpLine(0x2000, radix, format, count, DumpKindSymbol);
        EndCaptureBuffer();
        DumpSizeLetter = 'B';
        EXPECT_EQ(expected, std::string(line)) << z.letter << " radix " << radix << " format " << format;
      }
}

// Whatever the window's record holds, a line stays inside its buffers.
TEST_F(MemoryDump, WindowLinesSurviveAnyViewRecord) {
  const u32 values[] = {0, 1, 2, 5, 6, 7, 16, 255, 0x1999999A, 0x80000000u, 0xFFFFFFFFu};
  char line[64];
  for (u32 items : values)
    for (u32 index : values)
      for (u32 format : values) {
        MemoryView view{0xFFFFFFF0u, static_cast<u8>(format), format, items, items, index, format, 0};
        FormatMemoryLine(line, sizeof line, items, &view, static_cast<int>(format));
        EXPECT_LT(std::strlen(line), sizeof line);
      }
}

TEST_F(MemoryDump, WindowLinesAreEmptyWhileAMessageIsPending) {
  MemoryView view{0x1000, 0, 0, 0, 0, 0, 0, 1};
  char line[256] = "x";
  PendingMessageId = 809;
  EXPECT_EQ(0u, FormatMemoryLine(line, sizeof line, 0, &view, -1));
  EXPECT_EQ("", std::string(line));
  EXPECT_EQ(1u, view.recompute);  // left for the next call
  PendingMessageId = 0;
}

}  // namespace
