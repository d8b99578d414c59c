// The V850 and V850E opcode rows, operand formats, condition names and
// system register names shared by the disassembler and the line assembler.
#pragma once
#include "core/runtime/core_types.h"
#include "core/target/system_register_names.h"

struct OpcodeRow {
  char mnemonic[8];  // upper case, NUL-padded
  u16 match;         // value of the first halfword under mask
  u16 mask;          // 0 ends the table
  u16 decoder;       // decoding routine; the assembler's encoder has the same number
  u16 format;        // operand format
  u16 secondMatch;   // nonzero: two or more halfwords (and the second's value under secondMask)
  u16 secondMask;    // bits of the second halfword to compare; 0 = none
  u16 flowClass;
};

// Both tables end with a row whose mask is 0.
extern const OpcodeRow V850eOpcodeRows[];
extern const OpcodeRow BaseOpcodeRows[];
inline constexpr int kV850eOpcodeRowCount = 36;
inline constexpr int kBaseOpcodeRowCount = 82;

// Operand format codes.
enum OperandCode : u8 {
  kOpEnd = 0x00,
  kOpRegister = 0x01,
  kOpSystemRegister = 0x42,
  kOpComma = 0x50,
  kOpOpenBracket = 0x51,
  kOpCloseBracket = 0x52,
  kOpValue = 0x60,
  kOpHexValue = 0x70,
  kOpAssemblerForm = 0xFF,  // followed by a number; prints nothing
};

inline constexpr int kOperandFormatCount = 18;
inline constexpr int kOperandFormatLength = 8;
// Each format: up to eight codes, ended by 0.
extern const u8 OperandFormats[kOperandFormatCount][kOperandFormatLength + 1];

// Condition names in search order with their codes; the disassembler shows
// the first name of a code, the assembler accepts every name.
struct ConditionName {
  char name[3];
  u16 code;
};
inline constexpr int kConditionNameCount = 19;
extern const ConditionName ConditionNames[kConditionNameCount];
// First name of a condition code, or "" (code 5 has no name).
const char* ConditionNameOf(unsigned code);
