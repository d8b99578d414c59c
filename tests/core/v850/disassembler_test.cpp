// Disassembler: halfwords to text for every instruction form of both CPU
// variants, the mended decodings, annotations and a sweep over the
// encoding space.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/target/cpu_features.h"
#include "core/v850/decode_state.h"
#include "core/v850/disasm_symbols.h"
#include "core/v850/disassembler.h"
#include "core/console/hex_digits.h"
#include "core/v850/instruction_fields.h"
#include "core/v850/opcode_tables.h"

namespace {

// address is what relative branches and jumps add their displacement to, so most cases leave it 0.
// length counts halfwords, not bytes: NOP is 1, a 48-bit MOV is 3 and the longest PREPARE is 4.
struct DisasmCase {
  u32 address;
  std::vector<u16> halfwords;
  const char* text;
  int length;
};

// CpuFeatureFlags is a global that selects the opcode rows, and the tests overwrite it. Saving it
// before a test and restoring it afterwards keeps the variant chosen here from leaking into other
// tests.
class Disassembler : public testing::Test {
 protected:
  void SetUp() override { saved_ = CpuFeatureFlags; }
  void TearDown() override { CpuFeatureFlags = saved_; }

  // Plays the part of the instruction fetch: clears the shared DecodeState, loads up to four
  // halfwords into it and decodes. Missing halfwords are zero and any past the fourth are dropped.
  // DecodeState keeps the result after the return, which DecodeStateRecordsTheRow relies on.
  static std::string Disassemble(u32 address, const std::vector<u16>& halfwords, int* length) {
    DecodeState = DecodeStateRecord{};
    u16 words[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < halfwords.size() && i < 4; ++i) words[i] = halfwords[i];
    DecodeState.first = words[0];
    DecodeState.second = words[1];
    DecodeState.extra[0] = words[2];
    DecodeState.extra[1] = words[3];
    // The call below names no size, in contrast to the cut-off tests at the end, so the buffer has
    // the full kDisassemblyTextSize.
    char text[kDisassemblyTextSize];
    *length = DisassembleInstruction(address, text);
    return text;
  }

  // Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The first
  // halfword is printed in hex to find the failing case, which means halfwords must not be empty.
  static void Check(const std::vector<DisasmCase>& cases) {
    for (const DisasmCase& c : cases) {
      int length = 0;
      const std::string text = Disassemble(c.address, c.halfwords, &length);
      EXPECT_EQ(text, c.text) << "halfwords " << std::hex << c.halfwords[0];
      EXPECT_EQ(length, c.length) << c.text;
    }
  }

  u8 saved_ = 0;
};

// In the register forms reg1 is bits 0-4 and reg2 bits 11-15: 0x11C1 has 1 and 2 there, hence ADD
// r1,r2. LDSR holds its system register in the reg2 field and STSR in the reg1 field.
TEST_F(Disassembler, BaseRowsPrintTheirForms) {
  CpuFeatureFlags = 0x80;
  // Numbers print in hex without a prefix, signed where the instruction extends the sign: 0x0A50
  // has the five-bit value 0x10, which is -16 and prints as -10, while ORI shows FFFF. Short loads
  // scale their field, so 0x0C05 (field 5, halfwords) shows A. Jump targets wrap at 32 bits: the
  // JARL with 0xFFA0 has displacement -0x200000, and 0x1000 minus that much is FFE01000.
  Check({
      {0, {0x0000}, "NOP", 1},
      {0, {0x0001}, "MOV\tr1,r0", 1},
      {0, {0x2801}, "MOV\tr1,r5", 1},
      {0, {0x11C1}, "ADD\tr1,r2", 1},
      {0, {0x11A1}, "SUB\tr1,r2", 1},
      {0, {0x1181}, "SUBR\tr1,r2", 1},
      {0, {0x11E1}, "CMP\tr1,r2", 1},
      {0, {0x1101}, "OR\tr1,r2", 1},
      {0, {0x1141}, "AND\tr1,r2", 1},
      {0, {0x1121}, "XOR\tr1,r2", 1},
      {0, {0x1021}, "NOT\tr1,r2", 1},
      {0, {0x10C1}, "SATADD\tr1,r2", 1},
      {0, {0x10A1}, "SATSUB\tr1,r2", 1},
      {0, {0x1081}, "SATSUBR\tr1,r2", 1},
      {0, {0x1161}, "TST\tr1,r2", 1},
      {0, {0x10E1}, "MULH\tr1,r2", 1},
      {0, {0x1041}, "DIVH\tr1,r2", 1},
      {0, {0x17E1, 0x00C0}, "SHL\tr1,r2", 2},
      {0, {0x17E1, 0x0080}, "SHR\tr1,r2", 2},
      {0, {0x17E1, 0x00A0}, "SAR\tr1,r2", 2},
      {0, {0x0E20, 0x1234}, "MOVEA\t1234,r0,r1", 2},
      {0, {0x1601, 0xFFFF}, "ADDI\t-1,r1,r2", 2},
      {0, {0x1661, 0x8000}, "SATSUBI\t-8000,r1,r2", 2},
      {0, {0x1681, 0xFFFF}, "ORI\tFFFF,r1,r2", 2},
      {0, {0x16C1, 0x00F0}, "ANDI\tF0,r1,r2", 2},
      {0, {0x16A1, 0x8001}, "XORI\t8001,r1,r2", 2},
      {0, {0x1641, 0xFFFF}, "MOVHI\tFFFF,r1,r2", 2},
      {0, {0x0A1F}, "MOV\t-1,r1", 1},
      {0, {0x0A50}, "ADD\t-10,r1", 1},
      {0, {0x0A6F}, "CMP\tF,r1", 1},
      {0, {0x0ADF}, "SHL\t1F,r1", 1},
      {0, {0x0A9F}, "SHR\t1F,r1", 1},
      {0, {0x0AA1}, "SAR\t1,r1", 1},
      {0, {0x0AFF}, "MULH\t-1,r1", 1},
      {0, {0x0A25}, "SATADD\t5,r1", 1},
      {0, {0x9FC1, 0x0010}, "CLR1\t3,10[r1]", 2},
      {0, {0x47C1, 0x0010}, "NOT1\t0,10[r1]", 2},
      {0, {0x3FC1, 0xFFFC}, "SET1\t7,-4[r1]", 2},
      {0, {0xC7C1, 0x0000}, "TST1\t0,0[r1]", 2},
      {0, {0x07E0, 0x0160}, "DI", 2},
      {0, {0x87E0, 0x0160}, "EI", 2},
      {0, {0x07E0, 0x0120}, "HALT", 2},
      {0, {0x07E0, 0x0140}, "RETI", 2},
      {0x1000, {0x0780, 0x0100}, "JR\t1100", 2},
      {0x1000, {0x07BF, 0xFFFE}, "JR\tFFE", 2},
      {0x1000, {0xFF80, 0x0010}, "JARL\t1010,r31", 2},
      {0x1000, {0xFFA0, 0x0000}, "JARL\tFFE01000,r31", 2},
      {0, {0x007F}, "JMP\t[r31]", 1},
      {0, {0x0B05}, "SLD.B\t5[r30],r1", 1},
      {0, {0x0C05}, "SLD.H\tA[r30],r1", 1},
      {0, {0x0D04}, "SLD.W\t8[r30],r1", 1},
      {0, {0x0B85}, "SST.B\tr1,5[r30]", 1},
      {0, {0x0C85}, "SST.H\tr1,A[r30]", 1},
      {0, {0x0D05}, "SST.W\tr1,8[r30]", 1},
      {0, {0x0F01, 0xFFFC}, "LD.B\t-4[r1],r1", 2},
      {0, {0x0F21, 0x0004}, "LD.H\t4[r1],r1", 2},
      {0, {0x0F41, 0x0002}, "ST.B\tr1,2[r1]", 2},
      {0, {0x0F61, 0x8000}, "ST.H\tr1,-8000[r1]", 2},
      {0, {0x2FE1, 0x0020}, "LDSR\tr1,PSW", 2},
      {0, {0xA7E1, 0x0020}, "LDSR\tr1,CTBP", 2},
      {0, {0x17E0, 0x0040}, "STSR\tEIPC,r2", 2},
      {0, {0x17E4, 0x0040}, "STSR\tECR,r2", 2},
      {0, {0x07FF, 0x0100}, "TRAP\t1F", 2},
  });
}

// A branch splits its displacement: bits 11-15 are the upper part, bits 4-6 the lower, and the sum
// is doubled and sign-extended. 0x0D85 gives 00001 and 000, so 8 * 2 = 0x10 and the target is
// 0x1000 + 0x10 = 1010. 0x8585 and 0x7DF5 are the two ends of the range, -0x100 and +0xFE. The low
// four bits are the condition.
TEST_F(Disassembler, BranchesShowTheTargetAndTheFirstNameOfTheirCondition) {
  CpuFeatureFlags = 0x80;
  Check({
      {0x1000, {0x0D85}, "BR\t1010", 1},
      {0x1000, {0xFDF5}, "BR\tFFE", 1},
      {0x1000, {0x8585}, "BR\tF00", 1},
      {0x1000, {0x7DF5}, "BR\t10FE", 1},
      {0, {0x8585}, "BR\tFFFFFF00", 1},  // an address, never negative
      {0, {0x0580}, "BV\t0", 1},
      {0, {0x0581}, "BC\t0", 1},  // found before BL
      {0, {0x0582}, "BZ\t0", 1},  // found before BE
      {0, {0x0583}, "BNH\t0", 1},
      {0, {0x0584}, "BN\t0", 1},
      {0, {0x0586}, "BLT\t0", 1},
      {0, {0x0587}, "BLE\t0", 1},
      {0, {0x0588}, "BNV\t0", 1},
      {0, {0x0589}, "BNC\t0", 1},
      {0, {0x058A}, "BNZ\t0", 1},
      {0, {0x058B}, "BH\t0", 1},
      {0, {0x058C}, "BP\t0", 1},
      {0, {0x058D}, "BSA\t0", 1},
      {0, {0x058E}, "BGE\t0", 1},
      {0, {0x058F}, "BGT\t0", 1},
  });
}

TEST_F(Disassembler, SetfAppendsTheFirstConditionName) {
  CpuFeatureFlags = 0x80;
  Check({
      {0, {0x2FEF, 0x0000}, "SETFGT\tr5", 2},
      {0, {0x2FE0, 0x0000}, "SETFV\tr5", 2},
      {0, {0x2FE1, 0x0000}, "SETFL\tr5", 2},
      {0, {0x2FE2, 0x0000}, "SETFE\tr5", 2},
      {0, {0x2FE5, 0x0000}, "SETF\tr5", 2},  // code 5 has no name
      {0, {0x2FE9, 0x0000}, "SETFNL\tr5", 2},
      {0, {0x2FEA, 0x0000}, "SETFNE\tr5", 2},
      {0, {0x2FED, 0x0000}, "SETFSA\tr5", 2},
      // Another second halfword is not SETF; SASF exists only on the V850E.
      {0, {0x2FEF, 0x0200}, "????", 1},
      // Bit 4 of the condition field is reserved.
      {0, {0x2FF0, 0x0000}, "????", 1},
  });
}

// The bit that tells LD.W from LD.H is not part of the displacement and has to be masked off
// before printing: 0x0005 shows 4, and 0xFFFD, which is -3, shows -4. An unnamed system register
// still leaves its comma in place, so the operand after it can be told apart.
TEST_F(Disassembler, MendedBaseDecodings) {
  CpuFeatureFlags = 0x80;
  Check({
      // 0x0200 is MOV 0,r0 by the base rows (CALLT only on the V850E).
      {0, {0x0200}, "MOV\t0,r0", 1},
      // SLD.H/SLD.W with r0 followed by 0x0100 were taken for TRAP: they
      // are short loads into r0 (the CPU runs them, the value is dropped).
      {0, {0x0400, 0x0100}, "SLD.H\t0[r30],r0", 1},
      {0, {0x0405, 0x0100}, "SLD.H\tA[r30],r0", 1},
      {0, {0x0500, 0x0100}, "SLD.W\t0[r30],r0", 1},
      {0, {0x0305}, "SLD.B\t5[r30],r0", 1},
      {0, {0x057E}, "SLD.W\tFC[r30],r0", 1},
      // LD.H and ST.H with bit 0 of the displacement set are LD.W and ST.W.
      {0, {0x0F21, 0x0005}, "LD.W\t4[r1],r1", 2},
      {0, {0x0F21, 0xFFFD}, "LD.W\t-4[r1],r1", 2},
      {0, {0x0F61, 0x0009}, "ST.W\tr1,8[r1]", 2},
      // MULHI multiplies by a signed immediate.
      {0, {0x16E1, 0xFFFF}, "MULHI\t-1,r1,r2", 2},
      // Unnamed system registers print nothing.
      {0, {0x17E7, 0x0040}, "STSR\t,r2", 2},
  });
}

// 0xC0 is the base value 0x80 with bit 0x40 added, which brings in the V850E rows. They have to
// win over base rows that fit the same word: 0x0205 is CALLT 5 here but MOV 5,r0 under 0x80.
TEST_F(Disassembler, V850ERowsWithTheExtensions) {
  CpuFeatureFlags = 0xC0;
  // Several operands are put together from both halfwords. The register list of PREPARE and
  // DISPOSE takes bit 0 of the first halfword as its top bit, so 0x0649 with 0x0000 shows 800. The
  // low five bits of PREPARE's second halfword choose what follows: nothing, r3, a sign-extended
  // halfword, a halfword shifted up by 16, or a full word with its low half first; this is why the
  // lengths run from 2 to 4. LD.BU takes displacement bit 0 from bit 5 of the first halfword, so
  // 0x17A1 shows 5 and 0x1781 shows 4.
  Check({
      {0, {0x0200}, "CALLT\t0", 1},
      {0, {0x0205}, "CALLT\t5", 1},
      {0, {0x0225}, "CALLT\t25", 1},
      {0, {0x0648, 0x0020}, "DISPOSE\t4,1", 2},
      {0, {0x0648, 0x003F}, "DISPOSE\t4,1,r31", 2},
      {0, {0x0649, 0x0000}, "DISPOSE\t4,800", 2},
      {0, {0x0045}, "SWITCH\tr5", 1},
      {0, {0x00A5}, "SXB\tr5", 1},
      {0, {0x00E5}, "SXH\tr5", 1},
      {0, {0x0085}, "ZXB\tr5", 1},
      {0, {0x00C5}, "ZXH\tr5", 1},
      {0, {0x0FE0, 0x1342}, "BSH\tr1,r2", 2},
      {0, {0x0FE0, 0x1340}, "BSW\tr1,r2", 2},
      {0, {0x0FE0, 0x1344}, "HSW\tr1,r2", 2},
      {0, {0x17E1, 0x1B24}, "CMOVE\tr1,r2,r3", 2},
      {0, {0x17E1, 0x1B2A}, "CMOV\tr1,r2,r3", 2},
      {0, {0x17FF, 0x1B1E}, "CMOVGT\t-1,r2,r3", 2},
      {0, {0x07E0, 0x0144}, "CTRET", 2},
      {0, {0x07E0, 0x0146}, "DBRET", 2},
      {0, {0xF840}, "DBTRAP", 1},
      {0, {0x17E1, 0x1AC0}, "DIV\tr1,r2,r3", 2},
      {0, {0x17E1, 0x1A80}, "DIVH\tr1,r2,r3", 2},
      {0, {0x17E1, 0x1A82}, "DIVHU\tr1,r2,r3", 2},
      {0, {0x17E1, 0x1AC2}, "DIVU\tr1,r2,r3", 2},
      {0, {0x17E1, 0x1A20}, "MUL\tr1,r2,r3", 2},
      {0, {0x17E1, 0x1A22}, "MULU\tr1,r2,r3", 2},
      {0, {0x17FF, 0x1A7C}, "MUL\t-1,r2,r3", 2},
      {0, {0x17E5, 0x1A40}, "MUL\t5,r2,r3", 2},
      {0, {0x2FEF, 0x0200}, "SASFGT\tr5", 2},
      {0, {0x2FEF, 0x0000}, "SETFGT\tr5", 2},
      {0, {0x0788, 0x0021}, "PREPARE\t1,4", 2},
      {0, {0x0788, 0x0023}, "PREPARE\t1,4,r3", 2},
      {0, {0x0788, 0x002B, 0xFFFC}, "PREPARE\t1,4,-4", 3},
      {0, {0x0788, 0x0033, 0x1234}, "PREPARE\t1,4,12340000", 3},
      {0, {0x0788, 0x003B, 0x5678, 0x1234}, "PREPARE\t1,4,12345678", 4},
      {0, {0x0789, 0xFFE1}, "PREPARE\tFFF,4", 2},
      {0, {0x17A1, 0x0005}, "LD.BU\t5[r1],r2", 2},
      {0, {0x1781, 0x0005}, "LD.BU\t4[r1],r2", 2},
      {0, {0x1781, 0xFFFF}, "LD.BU\t-2[r1],r2", 2},
      {0, {0x1065}, "SLD.BU\t5[r30],r2", 1},
      {0, {0x1075}, "SLD.HU\tA[r30],r2", 1},
      {0, {0x0625, 0x5678, 0x1234}, "MOV\t12345678,r5", 3},
      {0, {0x0625, 0xFFFF, 0xFFFF}, "MOV\t-1,r5", 3},
      // Base rows still apply.
      {0, {0x0E20, 0x1234}, "MOVEA\t1234,r0,r1", 2},
      {0, {0x1041}, "DIVH\tr1,r2", 1},
      {0, {0x0065}, "JMP\t[r5]", 1},
  });
}

// These cases share the first halfword 0x17E1 with SHL, DIV and others, so the second one decides:
// an odd value is LD.HU, the even ones here name a register bit form. The MULU case has the same
// nine immediate bits as MUL -1 in the test above, and differs by showing them unsigned as 1FF.
TEST_F(Disassembler, MendedV850EDecodings) {
  CpuFeatureFlags = 0xC0;
  Check({
      // LD.HU is not shown as LD.WU; its bit 0 only marks the instruction.
      {0, {0x17E1, 0x0005}, "LD.HU\t4[r1],r2", 2},
      // The register bit forms hold the bit number in reg2, the address in reg1.
      {0, {0x17E1, 0x00E0}, "SET1\tr2,[r1]", 2},
      {0, {0x17E1, 0x00E2}, "NOT1\tr2,[r1]", 2},
      {0, {0x17E1, 0x00E4}, "CLR1\tr2,[r1]", 2},
      {0, {0x17E1, 0x00E6}, "TST1\tr2,[r1]", 2},
      // MULU zero-extends its nine-bit immediate.
      {0, {0x17FF, 0x1A7E}, "MULU\t1FF,r2,r3", 2},
  });
}

// The same words as in the V850E tests, now with bit 0x40 clear. PREPARE's 0x0788, 0x0021 reads as
// a JR: the low six bits of the first halfword are 8, so the displacement is 0x80021, bit 0 is
// dropped, and 0x1000 + 0x80020 gives 81020.
TEST_F(Disassembler, V850EEncodingsWithoutTheExtensionsAreBaseRowsOrUnknown) {
  CpuFeatureFlags = 0x80;
  Check({
      {0, {0x0205}, "MOV\t5,r0", 1},
      {0, {0x0045}, "DIVH\tr5,r0", 1},
      {0, {0xF840}, "DIVH\tr0,r31", 1},
      {0, {0x17E1, 0x1AC0}, "????", 1},
      // MOVEA into r0 is no V850 instruction: the V850E's 48-bit MOV is
      // shown, so V850E code keeps its instruction lengths.
      {0, {0x0625, 0x5678, 0x1234}, "MOV\t12345678,r5", 3},
      {0, {0x0620, 0x0000, 0xFFFF}, "MOV\t-10000,r0", 3},
      {0x1000, {0x0788, 0x0021}, "JR\t81020", 2},
  });
}

// Looks past the text at what decoding leaves in DecodeState. The flow class tells apart words
// that share one form: 0x0585 has condition 5 and is a plain branch, 0x058A a conditional one.
TEST_F(Disassembler, DecodeStateRecordsTheRow) {
  CpuFeatureFlags = 0x80;
  int length = 0;
  Disassemble(0x1000, {0xFF80, 0x0010}, &length);
  EXPECT_EQ(DecodeState.flowClass, kFlowJumpAndLink);
  EXPECT_EQ(DecodeState.addressFlag, 1);
  // The operand holds the absolute target, 0x1000 + 0x10, not the displacement from the
  // instruction.
  EXPECT_EQ(DecodeState.operand[0], 0x1010);
  Disassemble(0, {0x0585}, &length);
  EXPECT_EQ(DecodeState.flowClass, kFlowBranch);
  Disassemble(0, {0x058A}, &length);
  EXPECT_EQ(DecodeState.flowClass, kFlowConditionalBranch);
  Disassemble(0, {0x007F}, &length);
  EXPECT_EQ(DecodeState.flowClass, kFlowJumpRegister);
  Disassemble(0, {0x07E0, 0x0140}, &length);
  EXPECT_EQ(DecodeState.flowClass, kFlowReturn);
  Disassemble(0, {0x07E5, 0x0100}, &length);
  EXPECT_EQ(DecodeState.flowClass, kFlowTrap);
  CpuFeatureFlags = 0xC0;
  Disassemble(0, {0x0205}, &length);
  // CALLT shares its class with TRAP, so calltFlag is what tells the two apart.
  EXPECT_EQ(DecodeState.flowClass, kFlowTrap);
  EXPECT_EQ(DecodeState.calltFlag, 1);
  Disassemble(0, {0x07E0, 0x0144}, &length);
  EXPECT_EQ(DecodeState.flowClass, kFlowReturn);

  // No match: the error word is 1 and the marker is cleared.
  DecodeState = DecodeStateRecord{};
  // A SETF word with its reserved bit 4 set, which fits no row. DecodeInstruction is called
  // directly because its return value does not show in the text.
  DecodeState.first = 0x2FF0;
  EXPECT_EQ(DecodeInstruction(), 1);
  EXPECT_EQ(DecodeState.twoHalfwords, 0);
}

// A zero mask ends each table, so a real row must not have one: the scan would stop there and the
// count would fall short of the constant. Adding or removing a row means changing its constant as
// well.
TEST_F(Disassembler, TablesHaveTheirRowCountsAndEndMarkers) {
  int rows = 0;
  while (V850eOpcodeRows[rows].mask != 0) ++rows;
  EXPECT_EQ(rows, kV850eOpcodeRowCount);
  rows = 0;
  while (BaseOpcodeRows[rows].mask != 0) ++rows;
  EXPECT_EQ(rows, kBaseOpcodeRowCount);
}

// Fake symbol store: _func at 0x1010, _handler at 0x2000, gp-relative data
// _table at gp - 8, register variable "count" in r10.
class DisassemblerAnnotations : public Disassembler {
 protected:
  // The base class has to run first, since it saves CpuFeatureFlags before 0xC0 is written here.
  // The lookups are saved before they are replaced for the same reason.
  void SetUp() override {
    Disassembler::SetUp();
    savedLookups_ = DisasmLookups;
    CpuFeatureFlags = 0xC0;
    // A false result means that there is no name, and the register is then printed alone.
    DisasmLookups.registerVariable = [](u32, unsigned reg, char* text, size_t size) {
      if (reg != 10) return false;
      std::snprintf(text, size, "count");
      return true;
    };
    // Writes its text before it decides, so the caller must ignore the buffer when the result is
    // false: displacement -0x10 is below the table and the LD.B case shows no name. For 4 the
    // offset is 4 + 8 = 12, shown as _table+C.
    DisasmLookups.gpRelative = [](u32, i32 displacement, char* text, size_t size) {
      std::snprintf(text, size, "_table+%X", static_cast<unsigned>(displacement + 8));
      return displacement >= -8;
    };
    // Matches exact addresses, so 0x1014, four bytes into _func, has no name.
    DisasmLookups.codeSymbol = [](u32, u32 target, char* text, size_t size) {
      const char* name = target == 0x1010 ? "_func" : target == 0x2000 ? "_handler" : nullptr;
      if (name == nullptr) return false;
      std::snprintf(text, size, "%s", name);
      return true;
    };
    // Entries lie 0x10 apart from 0x2000: index 0 reaches _handler, index 1 gives 0x2010, which
    // has an address but no name.
    DisasmLookups.calltTarget = [](unsigned index, u32* target) {
      *target = 0x2000 + 0x10 * index;
      return true;
    };
  }
  // Undoes SetUp in reverse order, so the global lookups do not stay in place for later tests.
  void TearDown() override {
    DisasmLookups = savedLookups_;
    Disassembler::TearDown();
  }
  DisasmSymbolLookups savedLookups_{};
};

// An annotation brings a space on both sides, hence the blank before the comma in "_func ,r31".
// The gp cases use r4 as base; the same load through r3 gets no name. In the first of them 0xFFF9
// is -7, and clearing the word marker in bit 0 makes it -8, the start of _table.
TEST_F(DisassemblerAnnotations, SymbolsFollowAddressesGpDataAndRegisterVariables) {
  Check({
      // A branch to a symbol's address shows it; a few bytes on shows none.
      {0x1000, {0xFF80, 0x0010}, "JARL\t1010 _func ,r31", 2},
      {0x1000, {0xFF80, 0x0014}, "JARL\t1014,r31", 2},
      {0x1000, {0x0D85}, "BR\t1010 _func ", 1},
      // Values that are no addresses are not looked up.
      {0x1000, {0x0E20, 0x1010}, "MOVEA\t1010,r0,r1", 2},
      // gp-relative data after the bracket, with an offset.
      {0, {0x4F24, 0xFFF9}, "LD.W\t-8[r4] _table+0 ,r9", 2},
      {0, {0x4F64, 0x0005}, "ST.W\tr9,4[r4] _table+C ", 2},
      {0, {0x4F04, 0xFFF0}, "LD.B\t-10[r4],r9", 2},
      {0, {0x4F23, 0x0005}, "LD.W\t4[r3],r9", 2},
      // Register variables after their register.
      {0, {0x580A}, "MOV\tr10 count ,r11", 1},
      // CALLT shows its target from the table, which counts as an address.
      {0, {0x0200}, "CALLT\t0 ; 2000 _handler ", 1},
      {0, {0x0201}, "CALLT\t1 ; 2010", 1},
  });
}


// Without the fixture the flags have to be saved and restored by hand. The size passed includes
// the terminator: 6 leaves room for the five letters of MOVEA. The returned length is that of the
// instruction and stays 2 however little text fits.
TEST(DisassemblerText, TextIsCutToTheBuffer) {
  const u8 saved = CpuFeatureFlags;
  CpuFeatureFlags = 0x80;
  char text[8];
  // Filling the buffer with x makes a write past the given size visible, as text[6] must still be
  // x afterwards.
  std::memset(text, 'x', sizeof text);
  DecodeState = DecodeStateRecord{};
  DecodeState.first = 0x0E20;
  DecodeState.second = 0x1234;
  EXPECT_EQ(DisassembleInstruction(0, text, 6), 2);
  EXPECT_STREQ(text, "MOVEA");
  EXPECT_EQ(text[6], 'x');
  // DecodeState still holds the two halfwords loaded above, so the instruction is decoded again
  // without a new fetch. One byte has room for the terminator alone.
  EXPECT_EQ(DisassembleInstruction(0, text, 1), 2);
  EXPECT_STREQ(text, "");
  CpuFeatureFlags = saved;
}

// AppendAnnotation writes at *length and moves it on, so the caller must pass the current text
// length, and can append again afterwards.
TEST(DisassemblerText, AnnotationsAreCutAt28CharactersAndMarked) {
  char line[64] = "BR\t100";
  size_t length = std::strlen(line);
  AppendAnnotation(line, sizeof line, &length, "_main");
  EXPECT_STREQ(line, "BR\t100 _main ");
  EXPECT_EQ(length, std::strlen(line));

  char longLine[64] = "";
  length = 0;
  // Forty characters are over the limit: 28 are kept and the byte 0xFE marks the cut, before the
  // closing space.
  const std::string name(40, 'n');
  AppendAnnotation(longLine, sizeof longLine, &length, name.c_str());
  EXPECT_EQ(std::string(longLine), " " + std::string(28, 'n') + "\xFE ");

  // Exactly 28 characters is the boundary: the name stays whole and gets no mark.
  const std::string exact(28, 'e');
  char exactLine[64] = "";
  length = 0;
  AppendAnnotation(exactLine, sizeof exactLine, &length, exact.c_str());
  EXPECT_EQ(std::string(exactLine), " " + exact + " ");

  // Here the buffer ends before the name limit does. Five characters and the terminator fit, so
  // the text stops after " abcd" with neither mark nor closing space.
  char small[6] = "";
  length = 0;
  AppendAnnotation(small, sizeof small, &length, "abcdefgh");
  EXPECT_STREQ(small, " abcd");
}

// HexDigitChar uses the low four bits of its argument, so 0x1F gives F instead of running past the
// digits. SignExtend5 turns at 0x10: 15 is the largest value and 0x10 is -16, the -10 in hex that
// the ADD case prints.
TEST(DisassemblerHelpers, HexDigitsAndSignExtension) {
  EXPECT_EQ(HexDigitChar(0), '0');
  EXPECT_EQ(HexDigitChar(9), '9');
  EXPECT_EQ(HexDigitChar(0xA), 'A');
  EXPECT_EQ(HexDigitChar(0x1F), 'F');
  // Four digits and the terminator; FormatHexWord4 keeps leading zeros.
  char text[5];
  FormatHexWord4(0x0A3F, text);
  EXPECT_STREQ(text, "0A3F");
  FormatHexWord4(0xFFFF, text);
  EXPECT_STREQ(text, "FFFF");
  EXPECT_EQ(SignExtend5(0x0F), 15);
  EXPECT_EQ(SignExtend5(0x10), -16);
  EXPECT_EQ(SignExtend5(0x1F), -1);
  EXPECT_EQ(SignExtend5(0xFFE1), 1);  // only the five low bits count
}

}  // namespace
