// Little-endian 16- and 32-bit values from bytes whose bounds the reader
// has already checked.
#pragma once
#include "core/runtime/core_types.h"

inline u16 Le16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
inline u32 Le32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}
