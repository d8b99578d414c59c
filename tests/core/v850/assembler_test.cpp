// Line assembler: text to halfwords for every instruction form, its errors,
// the mended range and alignment checks, and round trips through the
// disassembler over the encoding space of both CPU variants.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/v850/asm_operand_value.h"
#include "core/v850/assembler.h"
#include "core/runtime/parse.h"
#include "debuginfo/store/global_symbols.h"
#include "core/v850/assembly_line_scan.h"
#include "core/target/cpu_features.h"
#include "core/v850/decode_state.h"
#include "core/v850/disassembler.h"
#include "core/target/register_alias.h"

namespace {

// One accepted line. The address matters for branch targets, which the text gives as absolute
// addresses and the encoding holds as displacements: "jr 1100" at 0x1000 yields a displacement
// halfword of 0x0100. The halfwords stand in memory order.
struct AsmCase {
  u32 address;
  const char* text;
  std::vector<u16> halfwords;
};

struct AsmErrorCase {
  const char* text;
  AssemblerErrorReason reason;
};

// Collects the result of the last AssembleLine from the global DecodeState, so call it before
// anything resets or reuses that record. The extra halfwords count only when twoHalfwords is set.
// On the V850E "mov 0x12345678, r1" comes out as first 0621, second 5678 and one extra, 1234; on
// the V850 the same line has two extras, because it becomes two instructions.
std::vector<u16> AssembledHalfwords() {
  std::vector<u16> words{DecodeState.first};
  if (DecodeState.twoHalfwords != 0) {
    words.push_back(DecodeState.second);
    for (int i = 0; i < DecodeState.extraCount; ++i) words.push_back(DecodeState.extra[i]);
  }
  return words;
}

// The tables are compared as hex text rather than as vectors, so a failed check prints readable
// halfwords. Each one takes four digits and a blank, five characters plus the terminator, which
// fits the buffer of 8.
std::string Hex(const std::vector<u16>& words) {
  std::string text;
  char buffer[8];
  for (u16 w : words) {
    std::snprintf(buffer, sizeof buffer, "%04X ", w);
    text += buffer;
  }
  return text;
}

// CpuFeatureFlags is a global that decides which instruction rows exist. The tests set it freely,
// some more than once, so the fixture saves it before and puts it back after each test to keep one
// variant from leaking into the next test.
class Assembler : public testing::Test {
 protected:
  void SetUp() override { saved_ = CpuFeatureFlags; }
  void TearDown() override { CpuFeatureFlags = saved_; }

  // Wipes DecodeState first, so no operand or extra halfword of an earlier line remains, and sets
  // the address after the wipe, which would otherwise clear it. AssemblerError is not reset here.
  // Returns what AssembleLine returns: 0 for success, 1 for a refused line.
  static int Assemble(u32 address, const char* text) {
    DecodeState = DecodeStateRecord{};
    DecodeState.address = address;
    return AssembleLine(text);
  }

  // A line that fails to assemble ends the table at that row, since ASSERT_EQ returns from this
  // function; the calling test then goes on with its next statement. A wrong encoding is reported
  // and the loop continues.
  static void Check(const std::vector<AsmCase>& cases) {
    for (const AsmCase& c : cases) {
      ASSERT_EQ(Assemble(c.address, c.text), 0) << c.text << " reason " << AssemblerError;
      EXPECT_EQ(Hex(AssembledHalfwords()), Hex(c.halfwords)) << c.text;
    }
  }

  // Every line is assembled at 0x1000, so branch targets in the error tables are to be read from
  // there: "br 1100" asks for a displacement of 0x100. A line that is wrongly accepted is reported
  // with the halfwords it gave, and the table goes on.
  static void CheckErrors(const std::vector<AsmErrorCase>& cases) {
    for (const AsmErrorCase& c : cases) {
      EXPECT_EQ(Assemble(0x1000, c.text), 1) << c.text << " gave " << Hex(AssembledHalfwords());
      EXPECT_EQ(AssemblerError, c.reason) << c.text;
    }
  }

  u8 saved_ = 0;
};

// Numbers without a prefix are hex, so "add -10,r1" adds -16. The second register sits in bits 15
// to 11 and the first in the low five: "mov r1,r5" is 5 << 11 | 1 = 0x2801. LD.H and LD.W share
// their first halfword, and bit 0 of the second tells them apart: displacement 4 gives 0x0004 for
// LD.H and 0x0005 for LD.W. A bare "setf" takes condition 5.
TEST_F(Assembler, BaseFormsEncode) {
  // 0x80 selects the base V850 and 0xC0 the V850E, as the names of the sweep at the end of these
  // tests have it.
  CpuFeatureFlags = 0x80;
  Check({
      {0, "nop", {0x0000}},
      {0, "mov r1, r0", {0x0001}},
      {0, "mov r1,r5", {0x2801}},
      {0, "add r1,r2", {0x11C1}},
      {0, "sub r1,r2", {0x11A1}},
      {0, "subr r1,r2", {0x1181}},
      {0, "cmp r1,r2", {0x11E1}},
      {0, "or r1,r2", {0x1101}},
      {0, "and r1,r2", {0x1141}},
      {0, "xor r1,r2", {0x1121}},
      {0, "not r1,r2", {0x1021}},
      {0, "satadd r1,r2", {0x10C1}},
      {0, "satsub r1,r2", {0x10A1}},
      {0, "satsubr r1,r2", {0x1081}},
      {0, "tst r1,r2", {0x1161}},
      {0, "mulh r1,r2", {0x10E1}},
      {0, "divh r1,r2", {0x1041}},
      {0, "shl r1,r2", {0x17E1, 0x00C0}},
      {0, "shr r1,r2", {0x17E1, 0x0080}},
      {0, "sar r1,r2", {0x17E1, 0x00A0}},
      {0, "movea 1234,r0,r1", {0x0E20, 0x1234}},
      {0, "addi -1,r1,r2", {0x1601, 0xFFFF}},
      {0, "addi -8000,r1,r2", {0x1601, 0x8000}},
      {0, "satsubi 7FFF,r1,r2", {0x1661, 0x7FFF}},
      {0, "ori FFFF,r1,r2", {0x1681, 0xFFFF}},
      {0, "andi F0,r1,r2", {0x16C1, 0x00F0}},
      {0, "xori 8001,r1,r2", {0x16A1, 0x8001}},
      {0, "movhi FFFF,r1,r2", {0x1641, 0xFFFF}},
      {0, "mulhi -1,r1,r2", {0x16E1, 0xFFFF}},
      {0, "mov 5, r1", {0x0A05}},
      {0, "mov -1,r1", {0x0A1F}},
      {0, "add -10,r1", {0x0A50}},
      {0, "cmp F,r1", {0x0A6F}},
      {0, "shl 1F,r1", {0x0ADF}},
      {0, "shr 0,r1", {0x0A80}},
      {0, "sar 1,r1", {0x0AA1}},
      {0, "mulh -1,r1", {0x0AFF}},
      {0, "satadd 5,r1", {0x0A25}},
      {0, "setfgt r5", {0x2FEF, 0x0000}},
      {0, "setf r5", {0x2FE5, 0x0000}},
      {0, "clr1 3,10[r1]", {0x9FC1, 0x0010}},
      {0, "not1 0,10[r1]", {0x47C1, 0x0010}},
      {0, "set1 7,-4[r1]", {0x3FC1, 0xFFFC}},
      {0, "tst1 0,0[r1]", {0xC7C1, 0x0000}},
      {0, "di", {0x07E0, 0x0160}},
      {0, "ei", {0x87E0, 0x0160}},
      {0, "halt", {0x07E0, 0x0120}},
      {0, "reti", {0x07E0, 0x0140}},
      {0x1000, "jr 1100", {0x0780, 0x0100}},
      {0x1000, "jr FFE", {0x07BF, 0xFFFE}},
      {0x1000, "jarl 1010,lp", {0xFF80, 0x0010}},
      {0x1000, "jarl FFE01000,r31", {0xFFA0, 0x0000}},
      {0, "jmp [r31]", {0x007F}},
      {0, "sld.b 5[ep],r1", {0x0B05}},
      {0, "sld.h A[r30],r1", {0x0C05}},
      {0, "sld.w 8[ep], r1", {0x0D04}},
      {0, "sst.b r1,5[ep]", {0x0B85}},
      {0, "sst.h r1,A[ep]", {0x0C85}},
      {0, "sst.w r1,8[ep]", {0x0D05}},
      {0, "ld.b -4[r1],r1", {0x0F01, 0xFFFC}},
      {0, "ld.b 3[r1],r1", {0x0F01, 0x0003}},
      {0, "ld.h 4[r1],r1", {0x0F21, 0x0004}},
      {0, "ld.w 4[r1],r1", {0x0F21, 0x0005}},
      {0, "ld.w 6[r1],r1", {0x0F21, 0x0007}},
      {0, "st.b r1,2[r1]", {0x0F41, 0x0002}},
      {0, "st.h r1,-8000[r1]", {0x0F61, 0x8000}},
      {0, "st.w r1,8[r1]", {0x0F61, 0x0009}},
      {0, "ldsr r1,psw", {0x2FE1, 0x0020}},
      {0, "stsr eipc,r2", {0x17E0, 0x0040}},
      {0, "stsr ecr,r2", {0x17E4, 0x0040}},
      {0, "trap 1F", {0x07FF, 0x0100}},
      {0x1000, "br 1010", {0x0D85}},
      {0x1000, "br FFE", {0xFDF5}},
      {0x1000, "br F00", {0x8585}},
      {0x1000, "br 10FE", {0x7DF5}},
      {0, "br FFFFFF00", {0x8585}},
      {0, "bv 0", {0x0580}},
      {0, "bgt 0", {0x058F}},
      {0, "bsa 0", {0x058D}},
  });
}

// An immediate from -10 to F takes the short MOV, one that fits a signed halfword takes MOVEA from
// r0, and one with a zero low half takes MOVHI alone. Anything else needs the pair. MOVEA
// sign-extends its halfword, so a low half of 8000 or more needs one added to the high half:
// 12348000 becomes MOVHI 1235 and MOVEA 8000, and 12350000 - 8000 = 12348000.
TEST_F(Assembler, LongMovesBecomeMoveaOrMovhi) {
  CpuFeatureFlags = 0x80;
  Check({
      {0, "mov 0x1234, r1", {0x0E20, 0x1234}},
      {0, "mov 10, r1", {0x0E20, 0x0010}},
      {0, "mov -11, r1", {0x0E20, 0xFFEF}},
      {0, "mov 0x12345678, r1", {0x0E40, 0x1234, 0x0E21, 0x5678}},
      {0, "mov 12348000, r1", {0x0E40, 0x1235, 0x0E21, 0x8000}},
      {0, "mov 12340000, r1", {0x0E40, 0x1234}},
      {0, "mov FFFF8000, r1", {0x0E20, 0x8000}},
      {0, "mov 80000000, r7", {0x3E40, 0x8000}},
  });
  // With the V850E the pair is replaced by the 48-bit MOV, three halfwords with the low half of
  // the value before the high half. Values that fit the shorter forms still use them.
  CpuFeatureFlags = 0xC0;
  Check({
      {0, "mov 0x1234, r1", {0x0E20, 0x1234}},
      {0, "mov 0x12345678, r1", {0x0621, 0x5678, 0x1234}},
      {0, "mov 5, r1", {0x0A05}},
  });
}

// Case and blanks do not matter, and the number prefixes change the radix: _20 is decimal, 0x14,
// which is too big for the five-bit form and so becomes MOVEA, while @101 is binary 5 and stays
// short. Names that share a code, such as bl and bc, must give the same halfword.
TEST_F(Assembler, AliasesConditionsAndOperandSpellings) {
  CpuFeatureFlags = 0x80;
  Check({
      {0, "MOV R1, R2", {0x1001}},
      {0, "Ld.W 4[R1],R2", {0x1721, 0x0005}},
      {0, "  mov\tr1 , r2  ", {0x1001}},
      {0, "mov zero, hp", {0x1000}},
      {0, "mov sp, gp", {0x2003}},
      {0, "mov tp, fp", {0xE805}},
      {0, "mov ep, lp", {0xF81E}},
      {0, "mov EP, r1", {0x081E}},
      {0, "mov #5, r1", {0x0A05}},
      {0, "mov $5, r1", {0x0A05}},
      {0, "mov _20, r1", {0x0E20, 0x0014}},
      {0, "mov @101, r1", {0x0A05}},
      {0, "mov 0X1F, r1", {0x0E20, 0x001F}},
      {0, "ldsr r1,PSW", {0x2FE1, 0x0020}},
      {0, "ldsr r1,ctbp", {0xA7E1, 0x0020}},
      {0, "stsr dbpsw,r1", {0x0FF3, 0x0040}},
      {0, "ldsr r1, fepsw", {0x1FE1, 0x0020}},
      // Every condition name, aliases included, on both variants.
      {0, "setfz r5", {0x2FE2, 0x0000}},
      {0, "setfe r5", {0x2FE2, 0x0000}},
      {0, "setfnz r5", {0x2FEA, 0x0000}},
      {0, "setfc r5", {0x2FE1, 0x0000}},
      {0, "setfnc r5", {0x2FE9, 0x0000}},
      {0, "SETFSA r5", {0x2FED, 0x0000}},
      {0, "setfn r5", {0x2FE4, 0x0000}},
      {0, "setfp r5", {0x2FEC, 0x0000}},
      // Branch aliases.
      {0, "bl 0", {0x0581}},
      {0, "bc 0", {0x0581}},
      {0, "be 0", {0x0582}},
      {0, "bnl 0", {0x0589}},
      {0, "bne 0", {0x058A}},
  });
}

// The 12-bit register list of PREPARE and DISPOSE is split: bit 11 goes to bit 0 of the first
// halfword and the rest to bits 15 to 5 of the second, so list FFF gives 0789 FFE1. LD.BU moves
// bit 0 of its displacement to bit 5 of the first halfword and sets bit 0 of the second: 5[r1]
// gives 17A1 0005 and 4[r1] gives 1781 0005. PREPARE picks its third operand's form by value: a
// signed halfword, a high half alone, or a full word.
TEST_F(Assembler, V850EFormsEncode) {
  CpuFeatureFlags = 0xC0;
  Check({
      {0, "callt 5", {0x0205}},
      {0, "callt 3F", {0x023F}},
      {0, "dispose 4, 1", {0x0648, 0x0020}},
      {0, "dispose 4,1,lp", {0x0648, 0x003F}},
      {0, "dispose 4,800", {0x0649, 0x0000}},
      {0, "switch r5", {0x0045}},
      {0, "sxb r5", {0x00A5}},
      {0, "sxh r5", {0x00E5}},
      {0, "zxb r5", {0x0085}},
      {0, "zxh r5", {0x00C5}},
      {0, "bsh r1,r2", {0x0FE0, 0x1342}},
      {0, "bsw r1,r2", {0x0FE0, 0x1340}},
      {0, "hsw r1,r2", {0x0FE0, 0x1344}},
      {0, "cmove r1,r2,r3", {0x17E1, 0x1B24}},
      {0, "cmovz r1,r2,r3", {0x17E1, 0x1B24}},
      {0, "cmov r1,r2,r3", {0x17E1, 0x1B2A}},
      {0, "cmovgt -1,r2,r3", {0x17FF, 0x1B1E}},
      {0, "ctret", {0x07E0, 0x0144}},
      {0, "dbret", {0x07E0, 0x0146}},
      {0, "dbtrap", {0xF840}},
      {0, "div r1,r2,r3", {0x17E1, 0x1AC0}},
      {0, "divh r1,r2,r3", {0x17E1, 0x1A80}},
      {0, "divhu r1,r2,r3", {0x17E1, 0x1A82}},
      {0, "divu r1,r2,r3", {0x17E1, 0x1AC2}},
      {0, "mul r1,r2,r3", {0x17E1, 0x1A20}},
      {0, "mulu r1,r2,r3", {0x17E1, 0x1A22}},
      {0, "mul -1,r2,r3", {0x17FF, 0x1A7C}},
      {0, "mul 5,r2,r3", {0x17E5, 0x1A40}},
      {0, "mul -100,r2,r3", {0x17E0, 0x1A60}},
      {0, "mulu 1FF,r2,r3", {0x17FF, 0x1A7E}},
      {0, "sasfgt r5", {0x2FEF, 0x0200}},
      {0, "set1 r2,[r1]", {0x17E1, 0x00E0}},
      {0, "not1 r2,[r1]", {0x17E1, 0x00E2}},
      {0, "clr1 r2,[r1]", {0x17E1, 0x00E4}},
      {0, "tst1 r2,[r1]", {0x17E1, 0x00E6}},
      {0, "prepare 1,4", {0x0788, 0x0021}},
      {0, "prepare 1,4,sp", {0x0788, 0x0023}},
      {0, "prepare 1,4,-4", {0x0788, 0x002B, 0xFFFC}},
      {0, "prepare 1,4,3", {0x0788, 0x002B, 0x0003}},
      {0, "prepare 1,4,12340000", {0x0788, 0x0033, 0x1234}},
      {0, "prepare 1,4,12345678", {0x0788, 0x003B, 0x5678, 0x1234}},
      {0, "prepare FFF,4", {0x0789, 0xFFE1}},
      {0, "ld.bu 5[r1],r2", {0x17A1, 0x0005}},
      {0, "ld.bu 4[r1],r2", {0x1781, 0x0005}},
      {0, "ld.bu -2[r1],r2", {0x1781, 0xFFFF}},
      {0, "ld.hu 4[r1],r2", {0x17E1, 0x0005}},
      {0, "sld.bu 5[ep],r2", {0x1065}},
      {0, "sld.hu A[ep],r2", {0x1075}},
      {0, "sld.hu 1E[ep],r2", {0x107F}},
      // The base rows stay available.
      {0, "divh r1,r2", {0x1041}},
      {0, "jmp [r5]", {0x0065}},
  });
}

// The limits are tested from just outside. From 0x1000, "br 1100" needs 0x100 where 0xFE is the
// furthest forward, and "br EFE" needs -0x102 where -0x100 is the furthest back; both neighbours
// on the good side are in the table of base forms. A short load or store that cannot reach its
// address reports kAsmNoForm, not kAsmOutOfRange.
TEST_F(Assembler, RangesAreCheckedOnEverySide) {
  CpuFeatureFlags = 0x80;
  CheckErrors({
      {"add 10, r1", kAsmOutOfRange},         // imm5 is -10..F
      {"add -11, r1", kAsmOutOfRange},
      {"shl 20, r1", kAsmOutOfRange},
      {"shl -1, r1", kAsmOutOfRange},
      {"trap 20", kAsmOutOfRange},
      {"trap -1", kAsmOutOfRange},
      {"set1 8, 0[r1]", kAsmOutOfRange},
      {"set1 -1, 0[r1]", kAsmOutOfRange},
      {"addi 8000, r1, r2", kAsmOutOfRange},  // signed imm16 from -8000 to 7FFF
      {"addi -8001, r1, r2", kAsmOutOfRange},
      {"movea 10000, r1, r2", kAsmOutOfRange},
      {"ori -1, r1, r2", kAsmOutOfRange},     // unsigned imm16 0..FFFF
      {"andi 10000, r1, r2", kAsmOutOfRange},
      {"ld.b 8000[r1], r2", kAsmOutOfRange},
      {"st.w r2, -8002[r1]", kAsmOutOfRange},
      {"set1 1, 8000[r1]", kAsmOutOfRange},
      {"br 1100", kAsmOutOfRange},            // more than 255 bytes away
      {"br EFE", kAsmOutOfRange},
      {"jarl 201000, lp", kAsmOutOfRange},
      {"sld.b 80[ep], r1", kAsmNoForm},        // no short form takes it
      {"sld.b -1[ep], r1", kAsmNoForm},
      {"sld.b 4[r1], r1", kAsmNoForm},
      {"sst.w r1, 100[ep]", kAsmNoForm},
  });
  // The V850E fields have widths of their own: CALLT takes 0 to 3F, MUL a signed nine-bit value
  // from -100 to FF, MULU 0 to 1FF, and a register list 0 to FFF.
  CpuFeatureFlags = 0xC0;
  CheckErrors({
      {"callt 40", kAsmOutOfRange},
      {"callt -1", kAsmOutOfRange},
      {"mul 100, r2, r3", kAsmOutOfRange},
      {"mul -101, r2, r3", kAsmOutOfRange},
      {"mulu -1, r2, r3", kAsmOutOfRange},
      {"mulu 200, r2, r3", kAsmOutOfRange},
      {"cmovgt 10, r2, r3", kAsmOutOfRange},
      {"dispose 20, 1", kAsmOutOfRange},
      {"dispose 1, 1000", kAsmOutOfRange},
      {"prepare -1, 4", kAsmOutOfRange},
      {"prepare 1, 4, r5", kAsmBadOperand},   // only sp
      {"sld.bu 10[ep], r1", kAsmNoForm},
  });
}

// The low displacement bit often selects the instruction, so an odd value must be refused and not
// merged in. "ld.h 3[r1]" with 0003 as its second halfword would read as LD.W 2[r1]. The short
// word forms also want a multiple of four, so "sld.w 6[ep]" fails although "ld.w 6[r1]" is
// accepted.
TEST_F(Assembler, OddDisplacementsAreRefusedNotTurnedIntoOtherInstructions) {
  CpuFeatureFlags = 0x80;
  CheckErrors({
      {"ld.h 3[r1], r2", kAsmMisaligned},
      {"ld.w 3[r1], r2", kAsmMisaligned},
      {"st.h r2, 3[r1]", kAsmMisaligned},
      {"st.w r2, -1[r1]", kAsmMisaligned},
      {"sld.w 6[ep], r1", kAsmMisaligned},
      {"sld.h 3[ep], r1", kAsmMisaligned},
      {"sst.w r1, 2[ep]", kAsmMisaligned},
      {"br 1001", kAsmMisaligned},
      {"jr 1001", kAsmMisaligned},
      {"jarl 1003, lp", kAsmMisaligned},
  });
  CpuFeatureFlags = 0xC0;
  CheckErrors({
      {"ld.hu 3[r1], r2", kAsmMisaligned},
      {"sld.hu 3[ep], r2", kAsmMisaligned},
  });
}

TEST_F(Assembler, EncodingsThatWouldBeOtherInstructionsAreRefused) {
  // On the V850E the r0 forms of several base rows are other instructions.
  CpuFeatureFlags = 0xC0;
  // For example, "mov 5, r0" would encode as 0x0205, the very halfword that "callt 5" gives on
  // this variant.
  CheckErrors({
      {"mov 5, r0", kAsmOtherInstruction},          // CALLT 5
      {"satadd 5, r0", kAsmOtherInstruction},       // CALLT
      {"movea 5, r1, r0", kAsmOtherInstruction},    // 48-bit MOV
      {"movhi 5, r1, r0", kAsmOtherInstruction},    // DISPOSE
      {"divh r1, r0", kAsmOtherInstruction},        // SWITCH
      {"sld.bu 3[ep], r0", kAsmOtherInstruction},   // JMP [r3]
      {"ld.bu 4[r1], r0", kAsmOtherInstruction},
      {"ld.hu 4[r1], r0", kAsmOtherInstruction},
      {"sld.hu 4[ep], r0", kAsmOtherInstruction},   // JMP [r18]
  });
  // The signed and word short loads into r0 are what they say on both.
  for (u16 flags : {u16(0xC0), u16(0x80)}) {
    // The loop sets the flags itself; the fixture restores the value from before the test, not the
    // one from before the loop.
    CpuFeatureFlags = flags;
    Check({
        {0, "sld.b 3[ep], r0", {0x0303}},
        {0, "sld.h 4[ep], r0", {0x0402}},
        {0, "sld.w 8[ep], r0", {0x0504}},
    });
  }
  // On the base V850 they are what they say, except MOVEA into r0, which
  // reads as the 48-bit MOV on both.
  CpuFeatureFlags = 0x80;
  // The same texts that were refused under 0xC0 must now give their plain encodings, so the
  // refusal has to depend on the CPU flags and not on r0 alone.
  Check({
      {0, "mov 5, r0", {0x0205}},
      {0, "divh r1, r0", {0x0041}},
  });
  CheckErrors({{"movea 5, r1, r0", kAsmOtherInstruction}});
}

// Two reasons are kept apart. kAsmNoForm means that the mnemonic is unknown, or that its operands
// are readable but of the wrong number or kind; kAsmBadOperand means that an operand's text cannot
// be read at all. The last row shows that AssembleLine does not cut comments: a caller has to do
// that first, as ScanAssemblyLine does.
TEST_F(Assembler, MalformedLinesAreErrors) {
  CpuFeatureFlags = 0x80;
  CheckErrors({
      {"", kAsmNoForm},
      {"   ", kAsmNoForm},
      {"foo r1, r2", kAsmNoForm},
      {"mov r1", kAsmNoForm},
      {"nop r1", kAsmNoForm},
      {"mov r1, r2, r3", kAsmNoForm},
      {"movr1, r2", kAsmNoForm},
      {"ld.hu 4[r1], r2", kAsmNoForm},     // V850E only
      {"setfgt2 r1", kAsmNoForm},
      {"setft r5", kAsmNoForm},
      {"sasfgt r5", kAsmNoForm},            // V850E only
      {"cmovgt r1,r2,r3", kAsmNoForm},
      {"mov r32, r1", kAsmBadOperand},      // r32 is no register, nor a number
      {"mov r1x, r2", kAsmBadOperand},
      {"mov r05, r2", kAsmBadOperand},
      {"mov %, r2", kAsmBadOperand},
      {"mov 1G, r2", kAsmBadOperand},
      {"mov -, r2", kAsmBadOperand},
      {"ld.w 4[r1],r2,,,,,,", kAsmBadOperand},
      {"averyveryverylongmnemonic r1", kAsmNoForm},
      {"ldsr r1, r2", kAsmNoForm},
      {"ldsr psw, r1", kAsmNoForm},
      {"jmp r1", kAsmNoForm},
      {"mov ; comment", kAsmBadOperand},
  });
}

TEST_F(Assembler, AnErrorLeavesNoInstruction) {
  CpuFeatureFlags = 0x80;
  // Succeeds with four halfwords on the base V850, so the failing line comes after one that used
  // the second and the extra halfwords.
  ASSERT_EQ(Assemble(0, "mov 0x12345678, r1"), 0);
  ASSERT_EQ(Assemble(0, "add 100, r1"), 1);
  EXPECT_EQ(DecodeState.twoHalfwords, 0);
  EXPECT_EQ(DecodeState.extraCount, 0);
  // A later success reports no stale reason.
  ASSERT_EQ(Assemble(0, "sld.b 3[ep], r1"), 0);
  // Assemble clears DecodeState but not AssemblerError, so kAsmOk here must have been set by
  // AssembleLine itself after the failure above.
  EXPECT_EQ(AssemblerError, kAsmOk);
}

// The format number follows from the number of operands and the kind of each: "1,r2,r3" is 8,
// "4,1,lp" is 13 and "1,2,3" is 17. Values are stored in the order of the text, registers by
// number (sp is 3, psw is system register 5, ctbp is 20). An empty operand, as after the comma in
// "r1,", gives -1.
TEST_F(Assembler, ParseOperandsClassifiesTheOperandText) {
  struct FormatCase {
    const char* text;
    int format;
    std::vector<i32> values;
  };
  const FormatCase cases[] = {
      {"5", 1, {5}},
      {"[r7]", 3, {7}},
      {"r1,r2", 4, {1, 2}},
      {"-4,sp", 5, {-4, 3}},
      {"r1,psw", 6, {1, 5}},
      {"ctbp,r1", 7, {20, 1}},
      {"1,r2,r3", 8, {1, 2, 3}},
      {"-8[gp],r9", 9, {-8, 4, 9}},
      {"r9,10[tp]", 10, {9, 0x10, 5}},
      {"3,10[r1]", 11, {3, 0x10, 1}},
      {"4,1", 12, {4, 1}},
      {"4,1,lp", 13, {4, 1, 31}},
      {"r31", 14, {31}},
      {"r1,r2,r3", 15, {1, 2, 3}},
      {"r2,[r1]", 16, {2, 1}},
      {"1,2,3", 17, {1, 2, 3}},
      {"r1 , [ r2 ]", 16, {1, 2}},
      {"r1,", -1, {}},
      {",", -1, {}},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(ParseOperands(c.text), c.format) << c.text;
    // DecodeState is not wiped between the cases, so just the operands listed for a case are
    // looked at; the rejected ones list none.
    for (size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_EQ(DecodeState.operand[i], c.values[i]) << c.text << " operand " << i;
    }
  }
}

// The result is the four-bit condition code that goes into the low bits of SETF and the branches:
// GT is 15, as in 0x2FEF for "setfgt r5" and 0x058F for "bgt 0". "T" is unknown here, which is why
// "setft r5" has no form.
TEST(AssemblerPieces, ConditionNamesInEitherCase) {
  EXPECT_EQ(LookupCondition("GT"), 15);
  EXPECT_EQ(LookupCondition("gt"), 15);
  EXPECT_EQ(LookupCondition("Nz"), 10);
  EXPECT_EQ(LookupCondition("l"), 1);
  EXPECT_EQ(LookupCondition("sa"), 13);
  EXPECT_EQ(LookupCondition("T"), -1);
  EXPECT_EQ(LookupCondition("GTX"), -1);
  EXPECT_EQ(LookupCondition(""), -1);
}

// The name may be followed by operand punctuation such as a comma or a closing bracket, but a
// letter, digit or underscore makes it a different word. "fp" is not found by this lookup, though
// the assembler accepts it as r29 in "mov tp, fp".
TEST(AssemblerPieces, RegisterAliases) {
  EXPECT_EQ(LookupRegisterAlias("sp"), 3);
  EXPECT_EQ(LookupRegisterAlias("GP"), 4);
  EXPECT_EQ(LookupRegisterAlias("tP,"), 5);
  EXPECT_EQ(LookupRegisterAlias("ep]"), 30);
  EXPECT_EQ(LookupRegisterAlias("lp"), 31);
  EXPECT_EQ(LookupRegisterAlias("spx"), -1);
  EXPECT_EQ(LookupRegisterAlias("sp_"), -1);
  EXPECT_EQ(LookupRegisterAlias("sp1"), -1);
  EXPECT_EQ(LookupRegisterAlias("fp"), -1);
  EXPECT_EQ(LookupRegisterAlias("s"), -1);
  EXPECT_EQ(LookupRegisterAlias(""), -1);
}

// Prefixes are $ or 0x for hex, @ for binary, a backslash for octal and _ for decimal; a single
// underscore between digits is skipped. The unprefixed rows count on DisplayRadix being 16.
// Negative values come back in two's complement, and a failed case checks just the return value,
// not the number.
TEST(AssemblerPieces, OperandValuesInTheCommandLanguageNotation) {
  struct ValueCase {
    const char* text;
    bool ok;
    u32 value;
  };
  const ValueCase cases[] = {
      {"10", true, 0x10},         {"ff", true, 0xFF},        {"0x1F", true, 0x1F},
      {"$1F", true, 0x1F},        {"@1010", true, 10},       {"\\17", true, 15},
      {"_19", true, 19},          {"-1", true, 0xFFFFFFFF},  {"+7", true, 7},
      {"1_000", true, 0x1000},    {"FFFFFFFF", true, 0xFFFFFFFF},
      {"100000000", true, 0},     // wraps at 32 bits
      {"", false, 0},             {"-", false, 0},           {"0x", false, 0},
      {"1G", false, 0},           {"@12", false, 0},         {"\\8", false, 0},
      {"_", false, 0},            {"1__0", false, 0},        {"r1", false, 0},
  };
  for (const ValueCase& c : cases) {
    u32 value = 0;
    EXPECT_EQ(EvaluateAsmOperand(c.text, std::strlen(c.text), &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // Only the given length counts.
  u32 value = 0;
  // Operands can be read in place from a longer line: the length 2 stops before the comma, so the
  // rest does not spoil the number.
  EXPECT_TRUE(EvaluateAsmOperand("12,r1", 2, &value));
  EXPECT_EQ(value, 0x12u);
}

TEST(AssemblerPieces, OperandValuesFollowTheDisplayRadixAndNameSymbols) {
  u32 value = 0;
  // The radix governs numbers without a prefix: "10" is now ten and "1F" is no number, while 0x10
  // remains sixteen.
  DisplayRadix = 10;
  EXPECT_TRUE(EvaluateAsmOperand("10", 2, &value));
  EXPECT_EQ(value, 10u);
  EXPECT_TRUE(EvaluateAsmOperand("0x10", 4, &value));
  EXPECT_EQ(value, 0x10u);
  EXPECT_FALSE(EvaluateAsmOperand("1F", 2, &value));
  // DisplayRadix is a global with no fixture to restore it, and the other tests write their
  // operands in hex, so it has to go back to 16 here.
  DisplayRadix = 16;
  ASSERT_EQ(AddSymbolSorted("target", 0x1234, 0), 0);
  EXPECT_TRUE(EvaluateAsmOperand("target+2", 8, &value));
  EXPECT_EQ(value, 0x1236u);
  // A failed operand is forgotten: the error word stays as it was.
  ErrorWord = 0;
  EXPECT_FALSE(EvaluateAsmOperand("target(", 7, &value));
  EXPECT_EQ(ErrorWord, 0);
  DecodeState = DecodeStateRecord{};
  // The target is the symbol at 0x1234, so from 0x1000 the displacement halfword must be 0x0234.
  DecodeState.address = 0x1000;
  ASSERT_EQ(AssembleLine("jr target"), 0);
  EXPECT_EQ(DecodeState.first, 0x0780);
  EXPECT_EQ(DecodeState.second, 0x0234);
  // The symbol table outlives the test, so the name is removed again; the next line also depends
  // on it being gone.
  DeleteSymbol("target");
  EXPECT_NE(AssembleLine("jr target"), 0);  // read as a number: not hex
}

// Disassembles the halfwords at `address` and assembles the text there again.
struct RoundTrip {
  bool decoded = false;
  // True when the new halfwords match the decoded ones in number and value. If the text was
  // refused, this stays false and the assembled list stays empty.
  bool same = false;
  std::string text;
  std::vector<u16> assembled;
};

// Takes four halfwords because that is the longest length the disassembler may report; the ones
// past the real length are ignored in the comparison. It leaves DecodeState and AssemblerError as
// the last step set them, which lets the sweep print the reason.
RoundTrip RunRoundTrip(u32 address, const u16 (&words)[4]) {
  RoundTrip result;
  DecodeState = DecodeStateRecord{};
  DecodeState.first = words[0];
  DecodeState.second = words[1];
  DecodeState.extra[0] = words[2];
  DecodeState.extra[1] = words[3];
  char text[kDisassemblyTextSize];
  const int length = DisassembleInstruction(address, text);
  EXPECT_GE(length, 1);
  EXPECT_LE(length, 4);
  EXPECT_LT(std::strlen(text), kDisassemblyTextSize);
  result.text = text;
  if (result.text == "????") {
    EXPECT_EQ(length, 1);
    return result;
  }
  result.decoded = true;
  // The record still holds the input halfwords from decoding. Without this wipe they could pass
  // for the assembler's output and make a failed encoding look right.
  DecodeState = DecodeStateRecord{};
  DecodeState.address = address;
  if (AssembleLine(text) != 0) return result;
  result.assembled = AssembledHalfwords();
  // The size test comes first, so std::equal compares just the decoded halfwords and not the
  // filler behind them.
  result.same = result.assembled.size() == static_cast<size_t>(length) &&
                std::equal(result.assembled.begin(), result.assembled.end(), words);
  return result;
}

// Encodings whose text does not give them back: JARL and JR with bit 0 of
// the displacement set (shown with the bit cleared), and LDSR/STSR with a
// system register number that has no name (shown as nothing).
bool IsKnownOneWayForm(const u16 (&words)[4]) {
  const bool jumpWithOddDisplacement = (words[0] & 0x07C0) == 0x0780 && (words[1] & 1);
  const bool systemRegisterMove = (words[0] & 0x07E0) == 0x07E0 &&
                                  (words[1] == 0x0020 || words[1] == 0x0040);
  // LDSR holds the system register in bits 15 to 11 and STSR in the low five: 0x2FE1 with 0x0020
  // is psw, 5, and 0x17E4 with 0x0040 is ecr, 4. For other instructions the value means nothing,
  // and the return statement uses it only together with systemRegisterMove.
  const unsigned systemRegister = (words[1] == 0x0020) ? (words[0] >> 11) : (words[0] & 0x1F);
  // Names exist for registers 0 to 5 and 16 to 21, so 6 to 15 and those from 22 up have none.
  const bool unnamed = systemRegister > 21 || (systemRegister > 5 && systemRegister < 16);
  // MOVEA into r0 is shown as the V850E's 48-bit MOV; the V850 assembles
  // that MOV as its own MOVEA or MOVHI and MOVEA.
  const bool wideMoveOnV850 = !HasV850EFeatures() && (words[0] & 0xFFE0) == 0x0620;
  return jumpWithOddDisplacement || (systemRegisterMove && unnamed) || wideMoveOnV850;
}

// The parameter is the value for CpuFeatureFlags, so the same sweep runs once for each CPU
// variant, with the old flags put back afterwards.
class RoundTripSweep : public testing::TestWithParam<u8> {
 protected:
  void SetUp() override {
    saved_ = CpuFeatureFlags;
    CpuFeatureFlags = GetParam();
  }
  void TearDown() override { CpuFeatureFlags = saved_; }
  u8 saved_ = 0;
};

// Every first halfword with the second halfwords that select the two-halfword
// rows, and random ones: the disassembler never fails to give a length and a
// text, and what it shows assembles back to the same halfwords.
TEST_P(RoundTripSweep, DisassembledTextAssemblesToTheSameHalfwords) {
  static const u16 kSeconds[] = {0x0000, 0x0001, 0x0020, 0x0040, 0x0080, 0x00A0, 0x00C0,
                                 0x00E0, 0x00E2, 0x00E4, 0x00E6, 0x0100, 0x0120, 0x0140,
                                 0x0144, 0x0146, 0x0160, 0x0200, 0x0021, 0x0023, 0x002B,
                                 0x0033, 0x003B, 0x1B24, 0x1A7C, 0x1342, 0x1AC2};
#ifdef KESTRAM_SANITIZE
  // A sanitizer build takes every seventh first halfword, 9363 of them, with 29 second halfwords
  // each: about 270,000 tries instead of some 2.3 million, still enough room for the minimum
  // checked at the end.
  constexpr u32 kFirstStep = 7;
  constexpr int kRandomSeconds = 2;
#else
  constexpr u32 kFirstStep = 1;
  constexpr int kRandomSeconds = 8;
#endif
  // The fixed seed gives the same halfwords on each run, so a reported failure can be repeated.
  std::mt19937 random(0x850);
  long decoded = 0;
  long failures = 0;
  for (u32 first = 0; first < 0x10000; first += kFirstStep) {
    // The 27 listed second halfwords come first, then the random ones.
    for (size_t k = 0; k < std::size(kSeconds) + kRandomSeconds; ++k) {
      const u16 words[4] = {static_cast<u16>(first),
                            k < std::size(kSeconds) ? kSeconds[k] : static_cast<u16>(random()),
                            static_cast<u16>(random()), static_cast<u16>(random())};
      // Alternates between a low address and one 0x1000 below the top of the address space, where
      // forward jumps wrap past zero: a displacement of 0x2000 from FFFFF000 shows the target
      // 1000, and the assembler has to find the way back.
      const u32 address = (k & 1) ? 0x1000 : 0xFFFFF000;
      const RoundTrip trip = RunRoundTrip(address, words);
      if (!trip.decoded) continue;
      ++decoded;
      if (trip.same || IsKnownOneWayForm(words)) continue;
      // All failures are counted but only the first ten are printed, so a broken instruction row
      // does not flood the log.
      if (++failures <= 10) {
        ADD_FAILURE() << std::hex << words[0] << " " << words[1] << " " << words[2] << " "
                      << words[3] << " -> " << trip.text << " -> " << Hex(trip.assembled)
                      << " reason " << AssemblerError;
      }
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(decoded, 100000);
}

INSTANTIATE_TEST_SUITE_P(BothVariants, RoundTripSweep, testing::Values(u8{0x80}, u8{0xC0}),
                         [](const testing::TestParamInfo<u8>& info) {
                           return info.param == 0x80 ? std::string("V850") : std::string("V850E");
                         });

// Some texts stand for more than one encoding, and the assembler settles on one. A 48-bit MOV of 5
// into r5 reads "MOV 5,r5" and comes back as the single halfword 2A05; a PREPARE with the full
// word 5 comes back with the signed halfword form. The assembled result is compared with that
// choice, not with the input.
TEST_F(Assembler, KnownOneWayFormsAssembleToTheirCanonicalEncoding) {
  struct OneWay {
    u8 flags;
    std::vector<u16> halfwords;
    const char* text;
    std::vector<u16> canonical;
  };
  const OneWay cases[] = {
      {0x80, {0x0F80, 0x0011}, "JARL\t1010,r1", {0x0F80, 0x0010}},
      {0xC0, {0x0625, 0x0005, 0x0000}, "MOV\t5,r5", {0x2A05}},
      {0xC0, {0x0625, 0x1234, 0x0000}, "MOV\t1234,r5", {0x2E20, 0x1234}},
      {0xC0, {0x0788, 0x003B, 0x0005, 0x0000}, "PREPARE\t1,4,5", {0x0788, 0x002B, 0x0005}},
      {0xC0, {0x0788, 0x003B, 0x0000, 0x1234}, "PREPARE\t1,4,12340000", {0x0788, 0x0033, 0x1234}},
      {0xC0, {0x0648, 0x0020}, "DISPOSE\t4,1", {0x0648, 0x0020}},
  };
  for (const OneWay& c : cases) {
    CpuFeatureFlags = c.flags;
    u16 words[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < c.halfwords.size(); ++i) words[i] = c.halfwords[i];
    const RoundTrip trip = RunRoundTrip(0x1000, words);
    EXPECT_EQ(trip.text, c.text);
    EXPECT_EQ(Hex(trip.assembled), Hex(c.canonical)) << c.text;
  }
}

}  // namespace

namespace {

// A comment sign counts at the start of a line or after a blank, so "mov r1,r2;no blank before it"
// keeps its tail. Cutting comes before the search for a colon or equals sign, otherwise "nop ;
// x=1" would be an assignment. Empty lines and a lone dot are kAsmLineEnd, while a line with just
// a comment is kAsmLineBlank. Directives must be whole words: "dwx 1" and "organ r1" are
// instructions.
TEST(AssemblyLineScanTest, CommentsAreCutBeforeLabelsAndAssignmentsAreSeen) {
  struct LineCase {
    const char* line;
    AssemblyLineKind kind;
    const char* name;
    const char* rest;
  };
  const LineCase cases[] = {
      {"", kAsmLineEnd, "", ""},
      {"   ", kAsmLineEnd, "", ""},
      {" . ", kAsmLineEnd, "", ""},
      {"; only a comment", kAsmLineBlank, "", ""},
      {"   -- note", kAsmLineBlank, "", ""},
      {"loop:", kAsmLineLabel, "loop", ""},
      {"  loop :  ; the top", kAsmLineLabel, "loop", ""},
      {"nop ; x=1", kAsmLineInstruction, "", "nop"},
      {"nop ; label:", kAsmLineInstruction, "", "nop"},
      {"mov r1, r2 // copy", kAsmLineInstruction, "", "mov r1, r2"},
      {"mov r1, r2\t# copy", kAsmLineInstruction, "", "mov r1, r2"},
      {"mov r1, r2 * copy", kAsmLineInstruction, "", "mov r1, r2"},
      {"mov r1,r2;no blank before it", kAsmLineInstruction, "", "mov r1,r2;no blank before it"},
      {"ld.w -4[sp], r1", kAsmLineInstruction, "", "ld.w -4[sp], r1"},
      {"count = 10 ; ten", kAsmLineAssignment, "count", "10"},
      {"x=y+1", kAsmLineAssignment, "x", "y+1"},
      {"org 1000", kAsmLineOrigin, "", "1000"},
      {"ORG\t1000 ; there", kAsmLineOrigin, "", "1000"},
      {"/2000", kAsmLineOrigin, "", "2000"},
      {"dw 1,2,3", kAsmLineHalfwords, "", "1,2,3"},
      {"DD 12345678", kAsmLineWords, "", "12345678"},
      {"dwx 1", kAsmLineInstruction, "", "dwx 1"},
      {"organ r1", kAsmLineInstruction, "", "organ r1"},
  };
  for (const LineCase& c : cases) {
    char line[128];
    std::snprintf(line, sizeof line, "%s", c.line);
    AssemblyLineScan scan{};
    EXPECT_EQ(ScanAssemblyLine(line, &scan), c.kind) << c.line;
    EXPECT_EQ(scan.kind, c.kind) << c.line;
    // The name is read with its length: for "  loop :" it is the four letters, without the blank
    // before the colon.
    if (c.kind == kAsmLineLabel || c.kind == kAsmLineAssignment) {
      EXPECT_EQ(std::string(scan.name, scan.nameLength), c.name) << c.line;
    }
    if (c.kind != kAsmLineEnd) {
      EXPECT_STREQ(scan.rest, c.rest) << c.line;
    }
  }
}

// Joins the two steps: the scanner strips the indent and the comment, and what it leaves in rest
// must be acceptable to AssembleLine as it stands. There is no fixture here, so the CPU flags are
// saved and restored by hand.
TEST(AssemblyLineScanTest, ACutInstructionAssembles) {
  const u8 saved = CpuFeatureFlags;
  CpuFeatureFlags = 0x80;
  char line[] = "  mov 5, r1   ; five";
  AssemblyLineScan scan{};
  ASSERT_EQ(ScanAssemblyLine(line, &scan), kAsmLineInstruction);
  DecodeState = DecodeStateRecord{};
  ASSERT_EQ(AssembleLine(scan.rest), 0);
  EXPECT_EQ(DecodeState.first, 0x0A05);
  CpuFeatureFlags = saved;
}

}  // namespace
