// Operand formats: how the operands of an opcode row are printed and, read
// backwards, which operand text the line assembler accepts for it.
#include "core/v850/opcode_tables.h"

const u8 OperandFormats[kOperandFormatCount][kOperandFormatLength + 1] = {
    {0xFF, 0x01},                          // 0: no operands
    {0x60},                                // 1: value
    {0x70},                                // 2: hex value
    {0x51, 0x01, 0x52},                    // 3: [reg]
    {0x01, 0x50, 0x01},                    // 4: reg,reg
    {0x60, 0x50, 0x01},                    // 5: value,reg
    {0x01, 0x50, 0x42},                    // 6: reg,sysreg
    {0x42, 0x50, 0x01},                    // 7: sysreg,reg
    {0x60, 0x50, 0x01, 0x50, 0x01},        // 8: value,reg,reg
    {0x60, 0x51, 0x01, 0x52, 0x50, 0x01},  // 9: value[reg],reg
    {0x01, 0x50, 0x60, 0x51, 0x01, 0x52},  // 10: reg,value[reg]
    {0x60, 0x50, 0x60, 0x51, 0x01, 0x52},  // 11: value,value[reg]
    {0x60, 0x50, 0x60},                    // 12: value,value
    {0x60, 0x50, 0x60, 0x50, 0x01},        // 13: value,value,reg
    {0x01},                                // 14: reg
    {0x01, 0x50, 0x01, 0x50, 0x01},        // 15: reg,reg,reg
    {0x01, 0x50, 0x51, 0x01, 0x52},        // 16: reg,[reg]
    {0x60, 0x50, 0x60, 0x50, 0x60},        // 17: value,value,value
};
