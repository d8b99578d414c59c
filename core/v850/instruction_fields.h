// Bit fields of V850 instruction halfwords.
#pragma once
#include "core/runtime/core_types.h"

inline unsigned Reg1Field(u16 halfword) { return halfword & 0x1F; }
inline unsigned Reg2Field(u16 halfword) { return (halfword >> 11) & 0x1F; }

// The low `bits` bits of value taken as a two's-complement number.
inline i32 SignExtendBits(u32 value, int bits) {
  const u32 sign = 1u << (bits - 1);
  value &= (sign << 1) - 1;
  return static_cast<i32>((value ^ sign) - sign);
}

// A five-bit field sign-extended (also used by the call-stack walker).
inline i32 SignExtend5(u32 value) { return SignExtendBits(value, 5); }
