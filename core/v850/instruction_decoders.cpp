// Decoding routines of the opcode rows.
#include "core/v850/instruction_decoders.h"

#include <cstring>

#include "core/runtime/string_helpers.h"
#include "core/v850/decode_state.h"
#include "core/v850/instruction_fields.h"

namespace {

DecodeStateRecord& S = DecodeState;

void AppendConditionToMnemonic(unsigned code) {
  S.condition = static_cast<u16>(code);
  StrCopyBounded(S.mnemonicBuffer, sizeof S.mnemonicBuffer, S.mnemonic);
  StrAppendBounded(S.mnemonicBuffer, sizeof S.mnemonicBuffer, ConditionNameOf(code));
  S.mnemonic = S.mnemonicBuffer;
}

// Operands of the format-4 register-register rows: reg1, reg2.
void TakeReg1Reg2() {
  S.operand[0] = static_cast<i32>(Reg1Field(S.first));
  S.operand[1] = static_cast<i32>(Reg2Field(S.first));
}

// Three-register form of the V850E extended rows: reg1, reg2, reg3.
void TakeThreeRegisters() {
  TakeReg1Reg2();
  S.operand[2] = static_cast<i32>(Reg2Field(S.second));
  S.twoHalfwords = 1;
}

// Register list of PREPARE and DISPOSE: 11 bits of the second halfword and
// bit 0 of the first as bit 11.
i32 RegisterList() {
  return static_cast<i32>(((S.second >> 5) & 0x7FF) | ((S.first << 11) & 0x800));
}

// disp16[reg1], reg2 of the load rows.
void TakeLoadOperands() {
  S.operand[0] = SignExtendBits(S.second, 16);
  S.operand[1] = static_cast<i32>(Reg1Field(S.first));
  S.operand[2] = static_cast<i32>(Reg2Field(S.first));
}

// reg2, disp16[reg1] of the store and bit rows.
void TakeStoreOperands() {
  S.operand[0] = static_cast<i32>(Reg2Field(S.first));
  S.operand[1] = SignExtendBits(S.second, 16);
  S.operand[2] = static_cast<i32>(Reg1Field(S.first));
}

// LD.H and ST.H with bit 0 of the displacement set are LD.W and ST.W.
bool IsHalfwordLoadStoreRow(const char* mnemonic) {
  return std::strcmp(mnemonic, "LD.H") == 0 || std::strcmp(mnemonic, "ST.H") == 0;
}

void ShowAsWordForm() {
  StrCopyBounded(S.mnemonicBuffer, sizeof S.mnemonicBuffer, S.mnemonic);
  S.mnemonicBuffer[3] = 'W';
  S.mnemonic = S.mnemonicBuffer;
}

// Short loads from ep: displacement, ep, reg2. SLD.BU and SLD.HU into r0
// are other V850E instructions; SLD.B, SLD.H and SLD.W into r0 are loads
// whose value is dropped, as the CPU runs them.
DecoderResult TakeShortLoad() {
  const bool unsignedForm = (S.first & 0x07E0) == 0x0060;  // SLD.BU, SLD.HU
  S.operand[0] = S.first & 0x7F;
  if (unsignedForm) S.operand[0] &= 0xF;
  S.operand[1] = 30;
  S.operand[2] = static_cast<i32>(Reg2Field(S.first));
  return S.operand[2] == 0 && unsignedForm ? kDecoderRejects : kDecoded;
}

// Short stores to ep: reg2, displacement, ep.
void TakeShortStore() {
  S.operand[0] = static_cast<i32>(Reg2Field(S.first));
  S.operand[1] = S.first & 0x7F;
  S.operand[2] = 30;
}

bool IsSignedImmediate16(u16 first) {
  switch (first & 0x07E0) {
    case 0x0600:  // ADDI
    case 0x0620:  // MOVEA
    case 0x0660:  // SATSUBI
    case 0x06E0:  // MULHI multiplies by the signed immediate
      return true;
    default:
      return false;
  }
}

}  // namespace

DecoderResult RunDecoder(const OpcodeRow& row) {
  switch (row.decoder) {
    case 1:
      return kDecoded;
    case 2:
    case 3:
    case 5:
    case 22:
    case 7:
    case 25:
      TakeReg1Reg2();
      return kDecoded;
    case 4:
      TakeReg1Reg2();
      S.operand[0] = SignExtend5(S.first);
      return kDecoded;
    case 6:
      S.operand[0] = static_cast<i32>(Reg2Field(S.first));
      S.operand[1] = static_cast<i32>(Reg1Field(S.first));
      return kDecoded;
    case 8: {
      const u32 displacement = (((S.first >> 11) & 0x1F) << 4) | (((S.first >> 4) & 7) << 1);
      const u32 target = S.address + static_cast<u32>(SignExtendBits(displacement, 9));
      S.operand[0] = static_cast<i32>(target & ~1u);
      S.addressFlag = 1;
      return kDecoded;
    }
    case 9:
      if ((S.first & 0xFFE0) == 0x0620) {
        // MOV imm32, reg1: the immediate follows in two halfwords. MOVEA
        // into r0 is no V850 instruction, so the V850E form is shown
        // whatever the CPU: V850E code keeps its instruction lengths.
        S.mnemonic = "MOV";
        S.format = 5;
        S.operand[0] = static_cast<i32>((static_cast<u32>(S.extra[0]) << 16) | S.second);
        S.operand[1] = static_cast<i32>(Reg1Field(S.first));
        S.extraCount = 1;
        return kDecoded;
      }
      S.operand[0] = IsSignedImmediate16(S.first) ? SignExtendBits(S.second, 16) : S.second;
      S.operand[1] = static_cast<i32>(Reg1Field(S.first));
      S.operand[2] = static_cast<i32>(Reg2Field(S.first));
      return kDecoded;
    case 10:
    case 15: {
      const u32 high = static_cast<u32>(SignExtendBits(S.first & 0x3F, 6)) << 16;
      const u32 displacement = high + S.second;
      S.operand[0] = static_cast<i32>((S.address + displacement) & ~1u);
      S.operand[1] = static_cast<i32>(Reg2Field(S.first));
      S.addressFlag = 1;
      return kDecoded;
    }
    case 11:
      TakeLoadOperands();
      if ((S.first & 0x07C0) == 0x0780) {
        // LD.BU: bit 0 of the displacement is bit 5 of the first halfword;
        // bit 0 of the second halfword only marks the instruction. Its
        // destination cannot be r0.
        if ((S.first & 0x20) == 0) S.operand[0] &= ~1;
        if (S.operand[2] == 0) return kDecoderRejects;
      }
      return kDecoded;
    case 12:
      TakeStoreOperands();
      return kDecoded;
    case 13:
      TakeStoreOperands();
      S.operand[0] &= 7;
      return kDecoded;
    case 14:
      // SETF and SASF: the low four bits of reg1 hold the condition, bit 4
      // must be clear.
      S.operand[0] = static_cast<i32>(Reg2Field(S.first));
      if ((S.second != 0 && S.second != 0x0200) || (S.first & 0x10) != 0) return kDecoderRejects;
      AppendConditionToMnemonic(S.first & 0xF);
      S.twoHalfwords = 1;
      return kDecoded;
    case 16:
      TakeLoadOperands();
      if (S.second & 1) {
        if (IsHalfwordLoadStoreRow(row.mnemonic)) {
          ShowAsWordForm();
        } else if (S.operand[2] == 0) {
          return kDecoderRejects;  // LD.HU cannot load into r0
        }
        S.operand[0] &= ~1;
      }
      return kDecoded;
    case 17:
      TakeStoreOperands();
      if (S.second & 1) {
        if (IsHalfwordLoadStoreRow(row.mnemonic)) ShowAsWordForm();
        S.operand[1] &= ~1;
      }
      return kDecoded;
    case 18:
      return TakeShortLoad();
    case 19:
      TakeShortStore();
      return kDecoded;
    case 20: {
      const DecoderResult result = TakeShortLoad();
      S.operand[0] <<= 1;
      return result;
    }
    case 21:
      TakeShortStore();
      if (S.first & 0x100) S.operand[1] &= 0x7E;  // SST.W
      S.operand[1] <<= 1;
      return kDecoded;
    case 23:
      S.operand[0] = S.first & 0x3F;
      if ((S.first & 0xFFC0) == 0x0200) S.calltFlag = 1;
      return kDecoded;
    case 24:
      S.operand[0] = (S.first >> 1) & 0x1F;
      S.operand[1] = RegisterList();
      S.operand[2] = S.second & 0x1F;
      if (S.operand[2] != 0) S.format = 13;
      S.twoHalfwords = 1;
      return kDecoded;
    case 26:
      S.operand[0] = static_cast<i32>(Reg2Field(S.first));
      S.operand[1] = static_cast<i32>(Reg2Field(S.second));
      S.twoHalfwords = 1;
      return kDecoded;
    case 27:
      AppendConditionToMnemonic((S.second >> 1) & 0xF);
      TakeThreeRegisters();
      return kDecoded;
    case 28:
      AppendConditionToMnemonic((S.second >> 1) & 0xF);
      TakeThreeRegisters();
      S.operand[0] = SignExtend5(S.first);
      return kDecoded;
    case 29:
      TakeThreeRegisters();
      return kDecoded;
    case 30: {
      TakeThreeRegisters();
      const u32 immediate = Reg1Field(S.first) | ((S.second & 0x3Cu) << 3);
      // MUL sign-extends its nine-bit immediate, MULU zero-extends it.
      S.operand[0] = (S.second & 2) ? static_cast<i32>(immediate) : SignExtendBits(immediate, 9);
      return kDecoded;
    }
    case 31:
      S.operand[0] = RegisterList();
      S.operand[1] = (S.first >> 1) & 0x1F;
      switch (S.second & 0x1F) {
        case 3:
          S.operand[2] = 3;
          break;
        case 11:
          S.operand[2] = SignExtendBits(S.extra[0], 16);
          S.extraCount = 1;
          break;
        case 19:
          S.operand[2] = static_cast<i32>(static_cast<u32>(S.extra[0]) << 16);
          S.extraCount = 1;
          break;
        case 27:
          S.operand[2] = static_cast<i32>((static_cast<u32>(S.extra[1]) << 16) | S.extra[0]);
          S.extraCount = 2;
          break;
        default:
          break;
      }
      S.twoHalfwords = 1;
      return kDecoded;
    default:
      return kDecoderRejects;
  }
}
