// Bit fields of typed values: the auxiliary word (width << 8) | position,
// the field's bits as read, and their sign.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/value_record.h"

inline u32 BitFieldWidth(const ValueRecord& v) { return v.auxiliary >> 8 & 0xFF; }
inline u32 BitFieldPosition(const ValueRecord& v) { return v.auxiliary & 31; }
inline u32 BitFieldMask(u32 width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

// The field's bits, unsigned: a loaded value is the field's value already;
// a register holds the container; otherwise the word that holds the
// field's address is read and shifted to that address.
u32 ExtractBitField(const ValueRecord& v, u32 address, bool isRegister, u32 registerValue);
// The field's bits with the sign of a signed field (char, short and int
// fields alike).
u32 SignExtendField(u32 bits, u32 width);
// Whether fields of this basic class carry a sign.
bool IsSignedFieldClass(u32 typeClass);
