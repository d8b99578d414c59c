// Instruction decoder: turns V850/V850E encodings into pre-decoded entries.
//
// Cycle model (CPU clocks per instruction, fixed per class; an approximation
// of the V850E pipeline without stalls):
//   ALU, moves, shifts, compare, SETF/SASF/CMOV, sign/zero extension,
//   byte/halfword swaps, LDSR/STSR, EI/DI, NOP, HALT          1
//   loads and stores (LD, ST, SLD, SST)                        1
//   MULH/MULHI 16x16                                           1
//   MUL/MULU 32x32                                             2
//   conditional branch not taken                               1
//   conditional branch taken, BR, JR, JARL                     3
//   JMP                                                        3
//   bit operations on memory: SET1/CLR1/NOT1 (read-modify-write) 4, TST1 3
//   TRAP, RETI, CTRET, DBTRAP, DBRET                           4
//   CALLT, SWITCH                                              5
//   DIVH (2 operands) 36; DIV/DIVU/DIVH/DIVHU (3 operands)     35
//   PREPARE/DISPOSE                                            registers + 2
#include "emulator/sim/decoded_insn.h"

#include <bit>

namespace v850sim {

namespace {

// Flipping the sign bit m and then subtracting it copies that bit into every higher one. With 5
// bits, 0x1F becomes 0x0F - 0x10 = 0xFFFFFFFF (-1), while 0x0F becomes 0x1F - 0x10 = 0x0F. Higher
// bits of v are masked off first, so callers may pass unmasked fields. bits must be 1 to 32; 32
// has its own mask because a shift by 32 is undefined.
uint32_t Sext(uint32_t v, unsigned bits) {
  uint32_t m = 1u << (bits - 1);
  v &= (bits == 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
  return (v ^ m) - m;
}

uint16_t Half(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// PREPARE/DISPOSE list12: second halfword bits 15..5 and first halfword bit 0.
// Returns a mask with bit i for r(20 + i).
uint16_t DecodeList(uint16_t hw0, uint16_t hw1) {
  // Indexed by hw1 bit minus 5, because the encoding does not keep the registers in order. For
  // example, hw1 = 0x0820 has bits 5 and 11 set, which gives r31 and r20, so the mask is 0x801.
  // r30 is absent here since its bit sits in hw0.
  static const uint8_t kRegOfBit[11] = {31, 29, 28, 23, 22, 21, 20, 27, 26, 25, 24};  // bits 5..15
  uint16_t mask = 0;
  for (unsigned i = 0; i < 11; ++i)
    if (hw1 & (1u << (5 + i))) mask |= uint16_t(1u << (kRegOfBit[i] - 20));
  if (hw0 & 1) mask |= uint16_t(1u << (30 - 20));
  return mask;
}

// Touches neither operands nor immediates, so callers may fill those in before or after. A later
// call replaces an earlier one, which is how the kIllegal default gets overwritten.
void Set(Insn& d, Op op, unsigned len, unsigned cycles) {
  d.op = op;
  d.len = uint8_t(len);
  d.cycles = uint8_t(cycles);
}

// Expects d to come in as kIllegal with r1 and r2 filled. Each path that returns without calling
// Set leaves it kIllegal, and DecodeInsn then puts the length back to 2.
void DecodeExtended(uint16_t hw0, uint16_t hw1, bool e, Insn& d) {
  unsigned reg1 = hw0 & 31, reg2 = hw0 >> 11;
  // A case that breaks out of the switch matches none of the immediate patterns further down
  // either, so a failed field check ends as kIllegal.
  unsigned sub = hw1 & 0x7FF;  // bits 10..0
  d.r3 = uint8_t(hw1 >> 11);
  // Register-to-register forms with a third register in the second halfword.
  switch (sub) {
    case 0x000:
      // The condition code sits in the low four bits of the reg1 field, whose top bit must be
      // clear. It replaces the reg3 value stored in r3 above; SASF below does the same.
      if ((reg1 & 0x10) == 0) { d.r3 = uint8_t(reg1 & 15); Set(d, kSetf, 4, 1); return; }
      break;
    case 0x020: Set(d, kLdsr, 4, 1); return;   // regID in reg2 field, source in reg1 field
    case 0x040: Set(d, kStsr, 4, 1); return;   // regID in reg1 field, dest in reg2 field
    case 0x080: Set(d, kShr, 4, 1); return;
    case 0x0A0: Set(d, kSar, 4, 1); return;
    case 0x0C0: Set(d, kShl, 4, 1); return;
    case 0x0E0: if (e) { Set(d, kSet1R, 4, 4); return; } break;
    case 0x0E2: if (e) { Set(d, kNot1R, 4, 4); return; } break;
    case 0x0E4: if (e) { Set(d, kClr1R, 4, 4); return; } break;
    case 0x0E6: if (e) { Set(d, kTst1R, 4, 3); return; } break;
    case 0x100:
      if (reg2 == 0) { d.imm = reg1; Set(d, kTrap, 4, 4); return; }
      break;
    case 0x120: if (reg2 == 0 && reg1 == 0) { Set(d, kHalt, 4, 1); return; } break;
    case 0x140: if (reg2 == 0 && reg1 == 0) { Set(d, kReti, 4, 4); return; } break;
    case 0x144: if (e && reg2 == 0 && reg1 == 0) { Set(d, kCtret, 4, 4); return; } break;
    case 0x146: if (e && reg2 == 0 && reg1 == 0) { Set(d, kDbret, 4, 4); return; } break;
    case 0x160:
      // EI and DI share this sub-opcode and differ just in the reg2 field, 0x10 against 0; other
      // values are illegal.
      if (reg1 == 0 && reg2 == 0x10) { Set(d, kEi, 4, 1); return; }
      if (reg1 == 0 && reg2 == 0) { Set(d, kDi, 4, 1); return; }
      break;
    case 0x200:
      if (e && (reg1 & 0x10) == 0) { d.r3 = uint8_t(reg1 & 15); Set(d, kSasf, 4, 1); return; }
      break;
    case 0x220: if (e) { Set(d, kMul, 4, 2); return; } break;
    case 0x222: if (e) { Set(d, kMulu, 4, 2); return; } break;
    case 0x280: if (e) { Set(d, kDivh3, 4, 35); return; } break;
    case 0x282: if (e) { Set(d, kDivhu, 4, 35); return; } break;
    case 0x2C0: if (e) { Set(d, kDiv, 4, 35); return; } break;
    case 0x2C2: if (e) { Set(d, kDivu, 4, 35); return; } break;
    case 0x340: if (e && reg1 == 0) { Set(d, kBsw, 4, 1); return; } break;
    case 0x342: if (e && reg1 == 0) { Set(d, kBsh, 4, 1); return; } break;
    case 0x344: if (e && reg1 == 0) { Set(d, kHsw, 4, 1); return; } break;
    default: break;
  }
  if (!e) return;
  // MUL/MULU imm9: bits 10..6 = 01001, bits 5..2 the upper four immediate bits.
  if ((sub & 0x7C1) == 0x240) {
    // The reg1 field supplies the low five bits. With reg1 = 31 and sub = 0x27E the value is
    // 0x1FF, so MULU gets 511; sub = 0x27C gives the same nine bits to MUL, which extends them to
    // -1.
    uint32_t imm9 = reg1 | (((hw1 >> 2) & 15u) << 5);
    if (sub & 2) { d.imm = imm9; Set(d, kMuluImm, 4, 2); }
    else { d.imm = Sext(imm9, 9); Set(d, kMulImm, 4, 2); }
    return;
  }
  // CMOV: bits 10..5 = 011001 (register) or 011000 (imm5), bits 4..1 cond.
  if ((sub & 0x7E1) == 0x320) { d.imm = (hw1 >> 1) & 15; Set(d, kCmov, 4, 1); return; }
  if ((sub & 0x7E1) == 0x300) {
    // The condition goes into imm rather than r3, because r3 already holds the third register
    // here. The 5-bit operand therefore has to use imm2.
    d.imm = (hw1 >> 1) & 15;
    d.imm2 = Sext(reg1, 5);
    Set(d, kCmovImm, 4, 1);
    return;
  }
}

}  // namespace

// Dispatches on the six opcode bits 10..5 of the first halfword, then on register fields or the
// second halfword where encodings share an opcode. hw1 is read even for 2-byte instructions, and
// the longest form reads up to code[7], so all 8 bytes must be readable. DecodeAt pads a short
// fetch with zeros and rejects the result if len exceeds the bytes it got.
void DecodeInsn(const uint8_t* code, Cpu::Isa isa, Insn& d) {
  const bool e = isa == Cpu::Isa::V850E;
  const uint16_t hw0 = Half(code);
  const uint16_t hw1 = Half(code + 2);
  const unsigned reg1 = hw0 & 31, reg2 = hw0 >> 11, opc = (hw0 >> 5) & 63;
  // Clears what an earlier decode left in the slot, so unused operands read as 0. record_word and
  // fetch stay 0 here; DecodeAt fills them in.
  d = Insn{};
  d.r1 = uint8_t(reg1);
  d.r2 = uint8_t(reg2);
  // The default result: a branch below that returns without another Set reports an illegal
  // instruction of 2 bytes.
  Set(d, kIllegal, 2, 1);

  switch (opc) {
    case 0x00:
      Set(d, reg2 == 0 ? kNop : kMov, 2, 1);
      return;
    case 0x01: Set(d, kNot, 2, 1); return;
    case 0x02:
      // The order matters: DBTRAP also has reg1 == 0, so it must be picked out before the reserved
      // check. On a plain V850 none of the three tests applies and the whole opcode is DIVH.
      if (e && reg2 == 0 && reg1 != 0) { Set(d, kSwitch, 2, 5); return; }
      if (e && reg2 == 31 && reg1 == 0) { Set(d, kDbtrap, 2, 4); return; }
      if (e && reg1 == 0) return;  // reserved on V850E
      Set(d, kDivh, 2, 36);
      return;
    case 0x03:
      if (reg2 == 0) { Set(d, kJmp, 2, 3); return; }
      if (!e) return;
      // Bit 4 of hw0 chooses byte or halfword, leaving a 4-bit displacement. Halfword
      // displacements are stored halved: low bits 0x13 give SLD.HU with displacement 6.
      if ((hw0 & 0x10) == 0) { d.imm = hw0 & 15; Set(d, kSldBu, 2, 1); }
      else { d.imm = (hw0 & 15) << 1; Set(d, kSldHu, 2, 1); }
      return;
    case 0x04:
      // In this opcode and the next three, reg2 == 0 selects a V850E one-register extension. On a
      // plain V850 the same encoding stays kIllegal.
      if (reg2 == 0) { if (e) Set(d, kZxb, 2, 1); return; }
      Set(d, kSatsubr, 2, 1);
      return;
    case 0x05:
      if (reg2 == 0) { if (e) Set(d, kSxb, 2, 1); return; }
      Set(d, kSatsub, 2, 1);
      return;
    case 0x06:
      if (reg2 == 0) { if (e) Set(d, kZxh, 2, 1); return; }
      Set(d, kSatadd, 2, 1);
      return;
    case 0x07:
      if (reg2 == 0) { if (e) Set(d, kSxh, 2, 1); return; }
      Set(d, kMulh, 2, 1);
      return;
    case 0x08: Set(d, kOr, 2, 1); return;
    case 0x09: Set(d, kXor, 2, 1); return;
    case 0x0A: Set(d, kAnd, 2, 1); return;
    case 0x0B: Set(d, kTst, 2, 1); return;
    case 0x0C: Set(d, kSubr, 2, 1); return;
    case 0x0D: Set(d, kSub, 2, 1); return;
    case 0x0E: Set(d, kAdd, 2, 1); return;
    case 0x0F: Set(d, kCmp, 2, 1); return;
    case 0x10:
    case 0x11:
      if (reg2 == 0) {
        // The 6-bit index takes in the lowest opcode bit, so opcode 0x10 covers 0 to 31 and 0x11
        // covers 32 to 63.
        if (e) { d.imm = hw0 & 63; Set(d, kCallt, 2, 5); return; }
        Set(d, kNop, 2, 1);  // MOV/SATADD imm5 to r0 on V850: no effect except flags
        if (opc == 0x11) { d.imm = Sext(reg1, 5); Set(d, kSataddImm5, 2, 1); }
        return;
      }
      d.imm = Sext(reg1, 5);
      Set(d, opc == 0x10 ? kMovImm5 : kSataddImm5, 2, 1);
      return;
    case 0x12: d.imm = Sext(reg1, 5); Set(d, kAddImm5, 2, 1); return;
    case 0x13: d.imm = Sext(reg1, 5); Set(d, kCmpImm5, 2, 1); return;
    // Shift counts are unsigned, 0 to 31, so they are not sign-extended like the arithmetic
    // immediates around them.
    case 0x14: d.imm = reg1; Set(d, kShrImm5, 2, 1); return;
    case 0x15: d.imm = reg1; Set(d, kSarImm5, 2, 1); return;
    case 0x16: d.imm = reg1; Set(d, kShlImm5, 2, 1); return;
    case 0x17: d.imm = Sext(reg1, 5); Set(d, kMulhImm5, 2, 1); return;
    // The 7-bit displacement reaches into the two lowest opcode bits, which is why four opcode
    // values share one case. It is unsigned, as in the other short loads and stores.
    case 0x18: case 0x19: case 0x1A: case 0x1B:  // SLD.B
      d.imm = hw0 & 0x7F; Set(d, kSldB, 2, 1); return;
    case 0x1C: case 0x1D: case 0x1E: case 0x1F:  // SST.B
      d.imm = hw0 & 0x7F; Set(d, kSstB, 2, 1); return;
    case 0x20: case 0x21: case 0x22: case 0x23:  // SLD.H
      d.imm = (hw0 & 0x7F) << 1; Set(d, kSldH, 2, 1); return;
    case 0x24: case 0x25: case 0x26: case 0x27:  // SST.H
      d.imm = (hw0 & 0x7F) << 1; Set(d, kSstH, 2, 1); return;
    case 0x28: case 0x29: case 0x2A: case 0x2B:  // SLD.W / SST.W
      // Bit 0 tells store from load and is dropped from the displacement, which becomes a multiple
      // of 4 from 0 to 252.
      d.imm = (hw0 & 0x7E) << 1;
      Set(d, (hw0 & 1) ? kSstW : kSldW, 2, 1);
      return;
    case 0x2C: case 0x2D: case 0x2E: case 0x2F: {  // Bcond
      // Bits 15..11 become displacement bits 8..4, and bits 6..4 become bits 3..1; bit 0 is always
      // 0. For example, 0xFDF5 gives 0x1F0 | 0x0E = 0x1FE, which extends to -2, with condition 5.
      d.imm = Sext(((hw0 >> 11) << 4) | (((hw0 >> 4) & 7) << 1), 9);
      d.r3 = uint8_t(hw0 & 15);
      // Condition 5 is the unconditional branch, so its taken cost is known now. Other conditions
      // get the not-taken cost, as their outcome is not known at decode time.
      if (d.r3 == 5) Set(d, kBr, 2, 1 + kTakenBranchExtra);
      else Set(d, kBcond, 2, 1);
      return;
    }
    case 0x30: d.imm = Sext(hw1, 16); Set(d, kAddi, 4, 1); return;
    case 0x31:
      if (reg2 == 0) {
        if (!e) return;
        d.imm = hw1 | (uint32_t(Half(code + 4)) << 16);
        Set(d, kMovImm32, 6, 1);
        return;
      }
      d.imm = Sext(hw1, 16);
      Set(d, kMovea, 4, 1);
      return;
    case 0x32:
    case 0x33:
      if (reg2 == 0) {
        if (!e) return;
        // The 5-bit count of words is scaled to bytes, at most 124. Its top bit is the lowest
        // opcode bit, so both 0x32 and 0x33 lead here.
        d.imm = ((hw0 >> 1) & 31) << 2;
        d.list = DecodeList(hw0, hw1);
        // The low bits of hw0 hold the immediate and a list bit in this form, so the register
        // number comes from hw1 and replaces the r1 set at the top.
        d.r1 = uint8_t(hw1 & 31);
        Set(d, kDispose, 4, unsigned(std::popcount(d.list)) + 2);
        return;
      }
      if (opc == 0x32) { d.imm = uint32_t(hw1) << 16; Set(d, kMovhi, 4, 1); }
      else { d.imm = Sext(hw1, 16); Set(d, kSatsubi, 4, 1); }
      return;
    // The logical immediates are zero-extended, unlike those of ADDI, MOVEA and SATSUBI.
    case 0x34: d.imm = hw1; Set(d, kOri, 4, 1); return;
    case 0x35: d.imm = hw1; Set(d, kXori, 4, 1); return;
    case 0x36: d.imm = hw1; Set(d, kAndi, 4, 1); return;
    case 0x37:
      if (e && reg2 == 0) return;  // reserved on V850E
      d.imm = Sext(hw1, 16);
      Set(d, kMulhi, 4, 1);
      return;
    case 0x38: d.imm = Sext(hw1, 16); Set(d, kLdB, 4, 1); return;
    case 0x39:
      // Bit 0 of hw1 selects word or halfword and is not part of the displacement: hw1 = 0x0005 is
      // LD.W with displacement 4. ST.H and ST.W below share an opcode the same way.
      d.imm = Sext(hw1 & ~1u, 16);
      Set(d, (hw1 & 1) ? kLdW : kLdH, 4, 1);
      return;
    case 0x3A: d.imm = Sext(hw1, 16); Set(d, kStB, 4, 1); return;
    case 0x3B:
      d.imm = Sext(hw1 & ~1u, 16);
      Set(d, (hw1 & 1) ? kStW : kStH, 4, 1);
      return;
    case 0x3C:
    case 0x3D:
      if ((hw1 & 1) == 0) {  // JR / JARL disp22
        // The six low bits of hw0 are the top of the displacement, so opcode 0x3D means a negative
        // one: 0x3F with hw1 = 0xFFFE gives 0x3FFFFE, or -2. JR is the case with r2 = 0 and gets
        // no operation of its own.
        d.imm = Sext((uint32_t(hw0 & 63) << 16) | hw1, 22);
        Set(d, kJarl, 4, 3);
        return;
      }
      if (!e) return;
      if (reg2 != 0) {  // LD.BU: displacement bit 0 is hw0 bit 5
        // Bit 0 of hw1 is already spent on telling this form from JARL, so the lowest opcode bit
        // stands in for it. With hw1 = 0x0011, opcode 0x3C gives displacement 0x10 and 0x3D gives
        // 0x11.
        d.imm = Sext((hw1 & ~1u) | ((hw0 >> 5) & 1), 16);
        Set(d, kLdBu, 4, 1);
        return;
      }
      {  // PREPARE
        d.imm = ((hw0 >> 1) & 31) << 2;
        d.list = DecodeList(hw0, hw1);
        unsigned sub = hw1 & 31;
        unsigned cycles = unsigned(std::popcount(d.list)) + 2;
        // r3 = 0 records that there is no ep value to load.
        if (sub == 1) { d.r3 = 0; Set(d, kPrepare, 4, cycles); return; }
        if ((sub & 7) != 3) return;
        // Only sub values 3, 0x0B, 0x13 and 0x1B get here. For example, 0x13 >> 3 is 2, so r3
        // becomes 3 and imm2 takes the next halfword shifted up by 16, for a length of 6 bytes.
        d.r3 = uint8_t(1 + (sub >> 3));  // 1 sp, 2 sext imm16, 3 imm16 << 16, 4 imm32
        uint16_t x = Half(code + 4);
        switch (sub >> 3) {
          case 0: Set(d, kPrepare, 4, cycles); return;
          case 1: d.imm2 = Sext(x, 16); Set(d, kPrepare, 6, cycles); return;
          case 2: d.imm2 = uint32_t(x) << 16; Set(d, kPrepare, 6, cycles); return;
          default:
            d.imm2 = x | (uint32_t(Half(code + 6)) << 16);
            Set(d, kPrepare, 8, cycles);
            return;
        }
      }
    case 0x3E: {  // format VIII
      d.imm = Sext(hw1, 16);
      // The reg2 field is split here: its upper two bits choose the operation and its lower three
      // the bit number. A field of 26 (binary 11010) is TST1 on bit 2, which costs 3 clocks
      // instead of 4 as nothing is written back.
      d.r3 = uint8_t((hw0 >> 11) & 7);  // bit number
      static const Op kBitOps[4] = {kSet1, kNot1, kClr1, kTst1};
      unsigned sub = hw0 >> 14;
      Set(d, kBitOps[sub], 4, sub == 3 ? 3 : 4);
      return;
    }
    case 0x3F:
      if (hw1 & 1) {  // LD.HU
        if (!e || reg2 == 0) return;
        d.imm = Sext(hw1 & ~1u, 16);
        Set(d, kLdHu, 4, 1);
        return;
      }
      d.len = 4;  // an unknown extended opcode still occupies 4 bytes
      DecodeExtended(hw0, hw1, e, d);
      // Restores the 2-byte length that callers are promised for kIllegal.
      if (d.op == kIllegal) d.len = 2;
      return;
  }
}

}  // namespace v850sim
