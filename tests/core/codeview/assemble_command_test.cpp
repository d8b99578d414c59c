// The line assembler command "A" against the simulated target: prompts,
// instructions written and read back, labels, assignments, comments, ORG,
// DW and DD, and the errors with their messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/target/cpu_features.h"
#include "core/codeview/listing_commands.h"
#include "core/runtime/parse.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/global_symbols.h"
#include "tests/support/command_output.h"
#include "tests/support/emulator_test_support.h"

namespace {
using emutest::EmulatorCore;

// ROM, RAM, and a mapped range with no memory behind it in the emulator.
constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nMAP 100000,10FFFF\r\n";
constexpr char kBadAddress[] = "\n アドレス指定が誤りです";
constexpr char kBadData[] = "\n データ指定が誤りです";
constexpr char kVerify[] = "\n Ｖｅｒｉｆｙエラー";
constexpr char kMapError[] = "\nバス／アドレス／マップエラー";

std::string Prompt(u32 address) {
  char text[32];
  std::snprintf(text, sizeof text, "\n%08X \t\t\t", address);
  return text;
}

std::string Shown(u32 address, const std::string& halfwords) {
  char text[32];
  std::snprintf(text, sizeof text, "\r%08X ", address);
  return text + halfwords;
}

class AssembleCommand : public EmulatorCore {
 protected:
  // A plain V850 target: its instruction forms unless a case asks for the
  // V850E's.
  void SetUp() override { ASSERT_TRUE(StartCore(kConfig, {{"ZYN4W32_CORE", "V850"}})); }
  void TearDown() override {
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    DisplayRadix = 16;
    EmulatorCore::TearDown();
  }
  // What the core printed after the line was entered (the prompt of "A"
  // or, once the command ended, up to the command prompt).
  std::string Enter(const std::string& line) {
    driver.TypeText(Utf8ToCp932(line));
    u32 mark = OutputMark();
    driver.SendKey(13);
    for (int i = 0; i < 100000 && driver.WaitState() == WaitBusy; ++i) driver.Heartbeat();
    return Cp932ToUtf8(OutputSince(mark));
  }
  std::vector<u16> Halfwords(u32 address, u32 count) {
    std::vector<u16> words;
    driver.RunInCore([&] {
      for (u32 i = 0; i < count; ++i) words.push_back(static_cast<u16>(ReadTargetHalf(address + 2 * i)));
    });
    return words;
  }
  std::string Listed(u32 start, u32 end) {
    char line[32];
    std::snprintf(line, sizeof line, "UX %X,%X", start, end);
    std::string out = Enter(line);
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\n>") == 0) out.resize(out.size() - 2);
    return out;
  }
};

TEST_F(AssembleCommand, WritesInstructionsAndShowsThemReadBack) {
  EXPECT_EQ(Prompt(0x1000), Enter("A 1000"));
  struct Case {
    const char* line;
    u32 address;
    const char* shown;
  } cases[] = {
      {"mov 5, r1", 0x1000, "0A05"},
      {"mov 0x1234, r1", 0x1002, "0E201234"},          // MOVEA
      {"mov 0x12345678, r1", 0x1006, "0E4012340E215678"},  // MOVHI and MOVEA
      {"ld.w 8[gp], r7", 0x100E, "3F240009"},
      {"sld.w 8[ep], r1", 0x1012, "0D04"},
      {"jr 1000", 0x1014, "07BFFFEC"},
      {"NOP", 0x1018, "0000"},
  };
  for (const Case& c : cases) {
    const u32 length = static_cast<u32>(std::strlen(c.shown) / 2);
    EXPECT_EQ(Shown(c.address, c.shown) + Prompt(c.address + length), Enter(c.line)) << c.line;
  }
  EXPECT_EQ("\n>", Enter("."));
  EXPECT_EQ((std::vector<u16>{0x0A05, 0x0E20, 0x1234, 0x0E40, 0x1234, 0x0E21, 0x5678}), Halfwords(0x1000, 7));
  EXPECT_EQ(0x101Au, AssembleAddress);
  EXPECT_EQ(
      "\n00001000 0A05        MOV\t5,r1"
      "\n00001002 0E201234    MOVEA\t1234,r0,r1"
      "\n00001006 0E401234    MOVHI\t1234,r0,r1"
      "\n0000100A 0E215678    MOVEA\t5678,r1,r1"
      "\n0000100E 3F240009    LD.W\t8[r4],r7"
      "\n00001012 0D04        SLD.W\t8[r30],r1"
      "\n00001014 07BFFFEC    JR\t1000"
      "\n00001018 0000        NOP",
      Listed(0x1000, 0x1018));
  // Without an address "A" goes on where it stopped; an empty line ends it.
  EXPECT_EQ(Prompt(0x101A), Enter("A"));
  EXPECT_EQ(Shown(0x101A, "07E00120") + Prompt(0x101E), Enter("halt"));
  EXPECT_EQ("\n>", Enter(""));
}

TEST_F(AssembleCommand, LabelsAndAssignmentsDefineSymbols) {
  Enter("A 2000");
  EXPECT_EQ(Prompt(0x2000), Enter("loop:"));
  EXPECT_EQ(Shown(0x2000, "0A41") + Prompt(0x2002), Enter("add 1, r1"));
  EXPECT_EQ(Prompt(0x2002), Enter("  count = 0A"));
  EXPECT_EQ(Shown(0x2002, "120A") + Prompt(0x2004), Enter("mov count, r2"));
  EXPECT_EQ(Shown(0x2004, "FDEA") + Prompt(0x2006), Enter("bne loop"));
  EXPECT_EQ(Shown(0x2006, "FFBFFFFA") + Prompt(0x200A), Enter("jarl loop, lp"));
  // A label defined again moves; the assembler finds the new address.
  EXPECT_EQ(Prompt(0x200A), Enter("loop :"));
  EXPECT_EQ(Shown(0x200A, "07800002") + Prompt(0x200E), Enter("jr loop+2"));
  // The operand ends at a blank.
  EXPECT_EQ("\n?" + Prompt(0x200E), Enter("jr loop + 2"));
  Enter(".");
  u32 value = 0;
  EXPECT_EQ(1, LookupSymbolAddress("loop", &value));
  EXPECT_EQ(0x200Au, value);
  EXPECT_EQ(1, LookupSymbolAddress("count", &value));
  EXPECT_EQ(0x0Au, value);
  // An assignment (and the address) takes its value in the current radix.
  DisplayRadix = 10;
  EXPECT_EQ(Prompt(0x834), Enter("A 2100"));
  Enter("count = 12");
  EXPECT_EQ(Shown(0x834, "120C") + Prompt(0x836), Enter("mov count, r2"));
  // A bad value or an empty name defines nothing.
  EXPECT_EQ(kBadData + Prompt(0x836), Enter("bad = 1+"));
  EXPECT_EQ(kBadData + Prompt(0x836), Enter("=5"));
  EXPECT_EQ(kBadData + Prompt(0x836), Enter(":"));
  Enter(".");
  EXPECT_EQ(0, LookupSymbolAddress("bad", &value));
  EXPECT_EQ(1, LookupSymbolAddress("count", &value));
  EXPECT_EQ(12u, value);
}

TEST_F(AssembleCommand, CommentsAreCutBeforeLabelsAndAssignments) {
  Enter("A 3000");
  EXPECT_EQ(Shown(0x3000, "0000") + Prompt(0x3002), Enter("nop ; x=1"));
  EXPECT_EQ(Shown(0x3002, "0000") + Prompt(0x3004), Enter("nop -- here:"));
  EXPECT_EQ(Shown(0x3004, "0000") + Prompt(0x3006), Enter("nop // why"));
  EXPECT_EQ(Shown(0x3006, "0000") + Prompt(0x3008), Enter("nop # and"));
  EXPECT_EQ(Shown(0x3008, "0000") + Prompt(0x300A), Enter("nop * this"));
  // A line of only a comment prompts again at the same address.
  for (const char* line : {"; note", "   # note", "-- x = 5", "// label:"})
    EXPECT_EQ(Prompt(0x300A), Enter(line)) << line;
  Enter(".");
  u32 value = 0;
  EXPECT_EQ(0, LookupSymbolAddress("x", &value));
  EXPECT_EQ(0, LookupSymbolAddress("here", &value));
  EXPECT_EQ(0, LookupSymbolAddress("label", &value));
}

TEST_F(AssembleCommand, OrgMovesTheAddress) {
  Enter("A 4000");
  EXPECT_EQ(Prompt(0x4100), Enter("ORG 4100"));
  EXPECT_EQ(Prompt(0x4200), Enter("/4200"));
  EXPECT_EQ(Prompt(0xFF8000), Enter("org FF8000"));
  EXPECT_EQ(kBadAddress + Prompt(0xFF8000), Enter("ORG 4201"));
  EXPECT_EQ(kBadAddress + Prompt(0xFF8000), Enter("ORG (("));
  EXPECT_EQ(kBadAddress + Prompt(0xFF8000), Enter("/"));
  EXPECT_EQ(kMapError + Prompt(0xFF8000), Enter("ORG 200000"));
  EXPECT_EQ(Shown(0xFF8000, "0000") + Prompt(0xFF8002), Enter("nop"));
  Enter(".");
}

TEST_F(AssembleCommand, DwAndDdWriteEveryValueAndMovePastThem) {
  Enter("A 5000");
  EXPECT_EQ(Shown(0x5000, "0001") + Prompt(0x5002), Enter("DW 1"));
  EXPECT_EQ(Shown(0x5002, "00020003FFFF") + Prompt(0x5008), Enter("dw 2, 3,-1"));
  EXPECT_EQ(Shown(0x5008, "56781234") + Prompt(0x500C), Enter("DD 12345678"));
  EXPECT_EQ(Shown(0x500C, "BBBBAAAA00020000") + Prompt(0x5014), Enter("DD AAAABBBB,2"));
  EXPECT_EQ(Shown(0x5014, "0001000200030004000500060007000800090010001100120013001400150016") + Prompt(0x5034),
            Enter("DW 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"));
  // Bad lists write nothing: a 17th value, a bad value, a halfword value
  // that does not fit.
  for (const char* line : {"DW 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", "DW 1,((", "DW 12345", "DD ,1"})
    EXPECT_EQ(kBadData + Prompt(0x5034), Enter(line)) << line;
  // An empty list writes nothing either.
  EXPECT_EQ(Prompt(0x5034), Enter("DW"));
  Enter(".");
  EXPECT_EQ((std::vector<u16>{1, 2, 3, 0xFFFF, 0x5678, 0x1234, 0xBBBB, 0xAAAA, 2, 0, 1}), Halfwords(0x5000, 11));
  EXPECT_EQ((std::vector<u16>{0x16, 0xFFFF}), Halfwords(0x5032, 2));
}

TEST_F(AssembleCommand, ErrorsAndTheirMessages) {
  for (const char* line : {"A 1001", "A ((", "A 100 200"}) EXPECT_EQ(kBadAddress + std::string("\n>"), Enter(line)) << line;
  EXPECT_EQ(kMapError + std::string("\n>"), Enter("A 200000"));
  // An instruction that does not assemble: "?" and the same address.
  Enter("A 6000");
  for (const char* line : {"xyz r1", "sld.w 6[ep], r1", "mov r32, r1", "ld.h 3[r1], r2", "setfzz r1",
                           "add 16, r1", "mov 5"})
    EXPECT_EQ("\n?" + Prompt(0x6000), Enter(line)) << line;
  // A branch out of reach.
  EXPECT_EQ("\n?" + Prompt(0x6000), Enter("bne 6200"));
  EXPECT_EQ(Shown(0x6000, "7DF5") + Prompt(0x6002), Enter("br 60FE"));
  // A word at an address that is no multiple of 4 goes as two halfwords.
  EXPECT_EQ(Shown(0x6002, "56781234") + Prompt(0x6006), Enter("DD 12345678"));
  Enter(".");
  EXPECT_EQ((std::vector<u16>{0x5678, 0x1234}), Halfwords(0x6002, 2));
  // Data that does not read back: the message, and the same address again.
  Enter("A 100000");
  EXPECT_EQ(Shown(0x100000, "0000") + kVerify + Prompt(0x100000), Enter("DW 1,2"));
  Enter(".");
  // A write that does not read back ends the command.
  EXPECT_EQ(Prompt(0x100000), Enter("A 100000"));
  std::string out = Enter("nop");
  EXPECT_EQ(0u, out.find("\r00100000 ")) << out;
  EXPECT_NE(std::string::npos, out.find(kVerify + std::string("\n>"))) << out;
}

TEST_F(AssembleCommand, V850eFormsWithTheExtensions) {
  CpuFeatureFlags = 0xC0;
  Enter("A 7000");
  EXPECT_EQ(Shown(0x7000, "062156781234") + Prompt(0x7006), Enter("mov 0x12345678, r1"));
  EXPECT_EQ(Shown(0x7006, "2FEF0000") + Prompt(0x700A), Enter("setfgt r5"));
  Enter(".");
  EXPECT_EQ("\n00007000 06215678..  MOV\t12345678,r1\n00007006 2FEF0000    SETFGT\tr5", Listed(0x7000, 0x7006));
}
}  // namespace
