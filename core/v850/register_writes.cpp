// The registers an instruction writes, by the decoding routine of its
// opcode row: which of its register fields (reg1 in bits 0-4 and reg2 in
// bits 11-15 of the first halfword, reg3 in bits 11-15 of the second) it
// writes, with the comparisons that write none.
#include "core/v850/register_writes.h"

#include "core/v850/decode_state.h"
#include "core/v850/instruction_fields.h"
#include "core/v850/opcode_tables.h"

namespace {
enum : u8 { kReg1 = 1, kReg2 = 2, kReg3 = 4, kAllNamed = 8 };

// Decoding routine -> the fields it writes (0: none).
struct WriteRule {
  u16 decoder;
  u8 fields;
};
constexpr WriteRule kRules[] = {
    {1, 0},              // no operands (NOP, DI, EI, HALT, RETI, CTRET, ...)
    {2, kReg2},          // reg1, reg2 (MOV, ADD, ..., the register shifts)
    {3, 0},              // JMP [reg1]
    {4, kReg2},          // imm5, reg2
    {5, 0},              // TRAP
    {6, 0},              // V850E bit operations on [reg1]
    {7, kReg2},          // LDSR and STSR (LDSR reads reg2: counted anyway)
    {8, 0},              // Bcond
    {9, kReg2},          // imm16, reg1, reg2 (MOVEA, ADDI, MOVHI, ...)
    {10, kReg2},         // JARL: the link register
    {11, kReg2},         // LD.B, LD.BU
    {12, 0},             // ST.B
    {13, 0},             // bit operations on disp[reg1]
    {14, kReg2},         // SETF, SASF
    {15, 0},             // JR
    {16, kReg2},         // LD.H, LD.W, LD.HU
    {17, 0},             // ST.H, ST.W
    {18, kReg2},         // SLD.B, SLD.BU
    {19, 0},             // SST.B
    {20, kReg2},         // SLD.H, SLD.W, SLD.HU
    {21, 0},             // SST.H, SST.W
    {22, kReg2},         // shifts by imm5
    {23, 0},             // CALLT
    {25, kReg1},         // SXB, SXH, ZXB, ZXH (and SWITCH, below)
    {26, kReg3},         // BSH, BSW, HSW
    {27, kReg3},         // CMOV
    {28, kReg3},         // CMOV imm5
    {29, kReg2 | kReg3}, // DIV, DIVU, DIVH, DIVHU, MUL, MULU (three registers)
    {30, kReg2 | kReg3}, // MUL, MULU imm9
};

// First halfwords (under mask) whose decoding routine writes, but which
// themselves write nothing: the comparisons and SWITCH.
struct NoWrite {
  u16 mask, value;
};
constexpr NoWrite kNoWrites[] = {
    {0x07E0, 0x01E0},  // CMP reg1, reg2
    {0x07E0, 0x0160},  // TST
    {0x07E0, 0x0260},  // CMP imm5, reg2
};
constexpr u16 kSwitchMask = 0xFFE0, kSwitch = 0x0040;
constexpr u16 kMovImm32Mask = 0xFFE0, kMovImm32 = 0x0620;  // MOVEA into r0: MOV imm32, reg1
}  // namespace

u32 DecodedRegisterWrites() {
  const DecodeStateRecord& s = DecodeState;
  const u32 reg1 = 1u << Reg1Field(s.first), reg2 = 1u << Reg2Field(s.first);
  const u32 reg3 = s.twoHalfwords ? 1u << Reg2Field(s.second) : 0;
  if (s.row == nullptr) return reg1 | reg2 | reg3;
  const u16 decoder = s.row->decoder;
  if (decoder == 2 || decoder == 4)
    for (const NoWrite& n : kNoWrites)
      if ((s.first & n.mask) == n.value) return 0;
  if (decoder == 25 && (s.first & kSwitchMask) == kSwitch) return 0;
  if (decoder == 9 && (s.first & kMovImm32Mask) == kMovImm32) return reg1;
  u8 fields = kAllNamed;
  for (const WriteRule& rule : kRules)
    if (rule.decoder == decoder) fields = rule.fields;
  if (fields == kAllNamed) return reg1 | reg2 | reg3;
  return ((fields & kReg1) ? reg1 : 0) | ((fields & kReg2) ? reg2 : 0) | ((fields & kReg3) ? reg3 : 0);
}
