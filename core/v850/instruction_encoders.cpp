// Encoding routines of the opcode rows.
#include "core/v850/instruction_encoders.h"

#include <cstring>

#include "core/v850/assembler.h"
#include "core/target/cpu_features.h"
#include "core/v850/decode_state.h"

namespace {

// Short name for the shared record: the helpers below change its halfwords in place.
// kEncodeTryNextRow is returned before a halfword is touched, whereas an error may come after some
// fields have been filled in.
DecodeStateRecord& S = DecodeState;

EncoderResult Fail(AssemblerErrorReason reason) {
  AssemblerError = reason;
  return kEncodeError;
}

bool InRange(i32 value, i32 low, i32 high) { return value >= low && value <= high; }

// The setters only OR, so the field must be zero in the row's fixed bits. The mask also turns a
// signed five-bit immediate into its field: -3 becomes 0x1D.
void SetReg1(i32 reg) { S.first = static_cast<u16>(S.first | (reg & 0x1F)); }
void SetReg2(i32 reg) { S.first = static_cast<u16>(S.first | ((reg & 0x1F) << 11)); }
void OrSecond(u32 bits) { S.second = static_cast<u16>(S.second | bits); }

// Branch and jump displacements are even: an odd target is refused rather
// than silently moved.
i32 DisplacementTo(i32 target) { return static_cast<i32>(static_cast<u32>(target) - S.address); }

// The signed 9-bit displacement is split: bits 1-3 go to bits 4-6 and bits 4-8 to bits 11-15. A
// displacement of 26 gives 5 << 4 and 1 << 11, so 0x0850 is ORed in.
EncoderResult EncodeBranch(i32 target) {
  const i32 displacement = DisplacementTo(target);
  if (displacement & 1) return Fail(kAsmMisaligned);
  if (!InRange(displacement, -256, 255)) return Fail(kAsmOutOfRange);
  S.first = static_cast<u16>(S.first | (((displacement >> 1) & 7) << 4) |
                             (((displacement >> 4) & 0x1F) << 11));
  return kEncoded;
}

// Bits 16-21 of the displacement go to the low six bits of the first halfword, the rest to the
// second. A displacement of -2 gives 0x3F and 0xFFFE.
EncoderResult EncodeJump(i32 target, i32 reg2) {
  const i32 displacement = DisplacementTo(target);
  if (displacement & 1) return Fail(kAsmMisaligned);
  if (!InRange(displacement, -0x200000, 0x1FFFFF)) return Fail(kAsmOutOfRange);
  S.first = static_cast<u16>(S.first | ((displacement >> 16) & 0x3F));
  S.second = static_cast<u16>(displacement & 0xFFFE);
  SetReg2(reg2);
  return kEncoded;
}

// Tells how the 16-bit immediate of decoder 9 is range-checked: the opcodes listed take -0x8000 to
// 0x7FFF, the others 0 to 0xFFFF.
bool IsSignedImmediate16(u16 first) {
  switch (first & 0x07E0) {
    case 0x0600:  // ADDI
    case 0x0620:  // MOVEA
    case 0x0660:  // SATSUBI
    case 0x06E0:  // MULHI
      return true;
    default:
      return false;
  }
}

// MOV of a value beyond five bits: MOVEA, the V850E 48-bit MOV, or MOVHI
// followed by MOVEA.
EncoderResult EncodeLongMove(i32 value, i32 reg) {
  const u32 bits = static_cast<u32>(value);
  S.twoHalfwords = 1;
  // MOVEA sign-extends its immediate and adds it to reg1. The reg1 field stays 0 here, and r0
  // reads as zero, so the sum is the value itself.
  if (InRange(value, -0x8000, 0x7FFF)) {
    S.first = static_cast<u16>(0x0620 | ((reg & 0x1F) << 11));
    S.second = static_cast<u16>(bits);
    return kEncoded;
  }
  if (HasV850EFeatures()) {
    // Same opcode bits as MOVEA, but with the target in the reg1 field and zero in reg2, which is
    // what marks the 48-bit form. The low half of the value comes first.
    S.first = static_cast<u16>(0x0620 | (reg & 0x1F));
    S.second = static_cast<u16>(bits);
    S.extra[0] = static_cast<u16>(bits >> 16);
    S.extraCount = 1;
    return kEncoded;
  }
  const u16 low = static_cast<u16>(bits);
  S.first = static_cast<u16>(0x0640 | ((reg & 0x1F) << 11));
  // The MOVEA that follows sign-extends the low half, so with bit 15 set it subtracts 0x10000, and
  // the upper half is raised by one to make up for it. For 0x12348000, MOVHI loads 0x12350000 and
  // MOVEA adds -0x8000.
  S.second = static_cast<u16>((bits >> 16) + ((bits >> 15) & 1));
  // With a zero low half MOVHI alone gives the value. Otherwise MOVEA names the register as both
  // source and target, adding to what MOVHI left there.
  if (low != 0) {
    S.extra[0] = static_cast<u16>(0x0620 | ((reg & 0x1F) << 11) | (reg & 0x1F));
    S.extra[1] = low;
    S.extraCount = 2;
  }
  return kEncoded;
}

// disp16[reg1], reg2 of the loads. Odd displacements exist only for bytes.
EncoderResult EncodeLoad(const OpcodeRow& row, bool halfwordOrWord) {
  const i32* o = S.operand;
  if (!InRange(o[0], -0x8000, 0x7FFF)) return Fail(kAsmOutOfRange);
  if (halfwordOrWord && (o[0] & 1)) return Fail(kAsmMisaligned);
  // Bit 0 of the displacement is kept in bit 5 of the first halfword, so an odd one turns 0x0780
  // into 0x07A0.
  if ((S.first & 0x07E0) == 0x0780 && (o[0] & 1)) S.first |= 0x20;  // LD.BU
  OrSecond(static_cast<u32>(o[0]) & 0xFFFF);
  // Halfword and word forms share an opcode. Bit 0 of the second halfword, free because the
  // displacement is even, is set for the word; mnemonic[3] is the letter after the dot.
  if (halfwordOrWord && row.mnemonic[3] == 'W') OrSecond(1);
  SetReg1(o[1]);
  SetReg2(o[2]);
  S.twoHalfwords = 1;
  return kEncoded;
}

// reg2, disp16[reg1] of the stores.
EncoderResult EncodeStore(const OpcodeRow& row, bool halfwordOrWord) {
  const i32* o = S.operand;
  if (!InRange(o[1], -0x8000, 0x7FFF)) return Fail(kAsmOutOfRange);
  if (halfwordOrWord && (o[1] & 1)) return Fail(kAsmMisaligned);
  SetReg2(o[0]);
  SetReg1(o[2]);
  // This replaces the whole second halfword, so it must come before the word bit is ORed in.
  S.second = static_cast<u16>(o[1]);
  if (halfwordOrWord && row.mnemonic[3] == 'W') OrSecond(1);
  S.twoHalfwords = 1;
  return kEncoded;
}

// Short loads from ep: displacement, ep, reg2 (already scaled).
EncoderResult EncodeShortLoad(i32 displacement) {
  const i32* o = S.operand;
  // In these forms bits 4-6 belong to the opcode, which leaves four bits for the displacement
  // instead of seven.
  const bool unsignedForm = (S.first & 0x07E0) == 0x0060;  // SLD.BU, SLD.HU
  const i32 limit = unsignedForm ? 16 : 128;
  // ep is r30. Another base or a displacement too large for the short form is no error here: the
  // operands may still suit another row.
  if (o[1] != 30 || !InRange(displacement, 0, limit - 1)) return kEncodeTryNextRow;
  // r0 as destination of SLD.BU/SLD.HU is another instruction (JMP); the
  // signed and word forms load into r0 like any register.
  if (o[2] == 0 && unsignedForm) {
    AssemblerError = kAsmOtherInstruction;
    return kEncodeTryNextRow;
  }
  S.first = static_cast<u16>(S.first | displacement);
  SetReg2(o[2]);
  return kEncoded;
}

EncoderResult EncodeShortStore(i32 displacement) {
  const i32* o = S.operand;
  if (o[2] != 30 || !InRange(displacement, 0, 127)) return kEncodeTryNextRow;
  S.first = static_cast<u16>(S.first | displacement);
  SetReg2(o[0]);
  return kEncoded;
}

// Short loads and stores of halfwords and words: the displacement must be a
// multiple of 2 (4 for words, bit 8 of the first halfword) and is halved.
bool ShortDisplacementAligned(i32 displacement) {
  // A word displacement is a multiple of 4, so its half is even and leaves bit 0 to the row's
  // fixed bits: 12 becomes 6.
  return (displacement & ((S.first & 0x100) ? 3 : 1)) == 0;
}

// The condition goes to bits 1-4 and reg3 to bits 11-15 of the second halfword: condition 2 with
// r5 ORs in 0x2804.
void EncodeExtendedRegisters(i32 reg1, i32 reg2, i32 reg3, unsigned condition) {
  SetReg1(reg1);
  SetReg2(reg2);
  OrSecond((condition & 0xF) << 1 | (static_cast<u32>(reg3) & 0x1F) << 11);
  S.twoHalfwords = 1;
}

// The 12-bit list is split: bit 11 goes to bit 0 of the first halfword, the others to bits 5-15 of
// the second. List 0x801 with immediate 3 ORs in 0x0007 and 0x0020.
EncoderResult EncodeRegisterList(i32 list, i32 immediate) {
  if (!InRange(list, 0, 4095) || !InRange(immediate, 0, 31)) return Fail(kAsmOutOfRange);
  S.first = static_cast<u16>(S.first | (immediate << 1) | ((list >> 11) & 1));
  OrSecond(static_cast<u32>(list & 0x7FF) << 5);
  S.twoHalfwords = 1;
  return kEncoded;
}

}  // namespace

// The row's decoder number picks the layout. Operands stay in text order, so each case decides
// which of them goes into which field.
EncoderResult RunEncoder(const OpcodeRow& row, unsigned condition) {
  const i32* o = S.operand;
  switch (row.decoder) {
    case 1:
    case 32:
      return kEncoded;
    case 2:
    case 7:
      SetReg1(o[0]);
      SetReg2(o[1]);
      return kEncoded;
    case 3:
    case 25:
      SetReg1(o[0]);
      return kEncoded;
    case 4:
      if (InRange(o[0], -16, 15)) {
        SetReg1(o[0]);
        SetReg2(o[1]);
        return kEncoded;
      }
      // Only the row matching 0x0200 can grow into a longer form; other five-bit immediates out of
      // range are refused.
      if (row.match == 0x0200) return EncodeLongMove(o[0], o[1]);
      return Fail(kAsmOutOfRange);
    case 5:
      if (!InRange(o[0], 0, 31)) return Fail(kAsmOutOfRange);
      SetReg1(o[0]);
      return kEncoded;
    case 6:
      SetReg1(o[1]);
      SetReg2(o[0]);
      return kEncoded;
    case 8:
      return EncodeBranch(o[0]);
    case 9:
      if (IsSignedImmediate16(S.first) ? !InRange(o[0], -0x8000, 0x7FFF)
                                       : !InRange(o[0], 0, 0xFFFF)) {
        return Fail(kAsmOutOfRange);
      }
      S.second = static_cast<u16>(o[0]);
      SetReg1(o[1]);
      SetReg2(o[2]);
      S.twoHalfwords = 1;
      return kEncoded;
    case 10:
      return EncodeJump(o[0], o[1]);
    case 15:
      return EncodeJump(o[0], 0);
    case 11:
      return EncodeLoad(row, false);
    case 16:
      return EncodeLoad(row, true);
    case 12:
      return EncodeStore(row, false);
    case 13:
      // The bit number is stored where a store has reg2, so 0 to 7 fills bits 11-13.
      if (!InRange(o[0], 0, 7)) return Fail(kAsmOutOfRange);
      return EncodeStore(row, false);
    case 17:
      return EncodeStore(row, true);
    case 14:
      SetReg2(o[0]);
      S.first = static_cast<u16>(S.first | (condition & 0xF));
      S.twoHalfwords = 1;
      return kEncoded;
    case 18:
      return EncodeShortLoad(o[0]);
    case 19:
      return EncodeShortStore(o[1]);
    case 20:
      if (!ShortDisplacementAligned(o[0])) return Fail(kAsmMisaligned);
      // The alignment test makes the halving exact. A displacement of 252 becomes 126 and fits,
      // while 256 becomes 128 and is left to another row.
      return EncodeShortLoad(o[0] / 2);
    case 21:
      if (!ShortDisplacementAligned(o[1])) return Fail(kAsmMisaligned);
      return EncodeShortStore(o[1] / 2);
    case 22:
      // With bit 0 of AssemblerOptionWord set, any count is taken and SetReg1 keeps its low five
      // bits: 33 is encoded as 1.
      if (!(AssemblerOptionWord & 1) && !InRange(o[0], 0, 31)) return Fail(kAsmOutOfRange);
      SetReg1(o[0]);
      SetReg2(o[1]);
      return kEncoded;
    case 23:
      if (!InRange(o[0], 0, 63)) return Fail(kAsmOutOfRange);
      S.first = static_cast<u16>(S.first | o[0]);
      return kEncoded;
    case 24: {
      const EncoderResult result = EncodeRegisterList(o[1], o[0]);
      // Format 13 has a third operand, a register, in the low five bits of the second halfword.
      if (result == kEncoded && row.format == 13) OrSecond(static_cast<u32>(o[2]) & 0x1F);
      return result;
    }
    case 26:
      SetReg2(o[0]);
      OrSecond((static_cast<u32>(o[1]) & 0x1F) << 11);
      S.twoHalfwords = 1;
      return kEncoded;
    case 27:
      EncodeExtendedRegisters(o[0], o[1], o[2], condition);
      return kEncoded;
    case 28:
      if (!InRange(o[0], -16, 15)) return Fail(kAsmOutOfRange);
      EncodeExtendedRegisters(o[0], o[1], o[2], condition);
      return kEncoded;
    case 29:
      // Condition 0 leaves bits 1-4 of the second halfword as the row set them.
      EncodeExtendedRegisters(o[0], o[1], o[2], 0);
      return kEncoded;
    case 30: {
      // MUL takes -256 to 255, MULU 0 to 511.
      const bool isUnsigned = (S.second & 2) != 0;
      if (isUnsigned ? !InRange(o[0], 0, 511) : !InRange(o[0], -256, 255)) {
        return Fail(kAsmOutOfRange);
      }
      EncodeExtendedRegisters(o[0], o[1], o[2], 0);
      // The low five bits of the immediate already sit in the reg1 field; bits 5-8 go to bits 2-5
      // here. For 300 that is 12 in reg1 and 9 << 2 = 0x24.
      OrSecond(static_cast<u32>((o[0] >> 5) & 0xF) << 2);
      return kEncoded;
    }
    case 31: {
      const EncoderResult result = EncodeRegisterList(o[0], o[1]);
      if (result != kEncoded || row.format == 12) return result;
      // The third operand of this form must be r3; it is checked but adds no bits.
      if (row.format == 13) return o[2] == 3 ? kEncoded : Fail(kAsmBadOperand);
      const u32 value = static_cast<u32>(o[2]);
      // Takes the shortest form that restores the value: one sign-extended halfword, both halves
      // with the low one first, or the upper half alone when the low one is zero. 0x12345678
      // stores 0x5678 then 0x1234; 0x00120000 stores just 0x0012.
      if (InRange(o[2], -0x8000, 0x7FFF)) {
        S.extra[0] = static_cast<u16>(value);
        S.extraCount = 1;
        OrSecond(0x08);
      } else if ((value & 0xFFFF) != 0) {
        S.extra[0] = static_cast<u16>(value);
        S.extra[1] = static_cast<u16>(value >> 16);
        S.extraCount = 2;
        OrSecond(0x18);
      } else {
        S.extra[0] = static_cast<u16>(value >> 16);
        S.extraCount = 1;
        OrSecond(0x10);
      }
      return kEncoded;
    }
    default:
      return Fail(kAsmNoForm);
  }
}
