// Cutting a fuzzer's input into the sections a reader takes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/runtime/core_types.h"

namespace fuzzinput {
// A little-endian word from the input; 0 (and nothing left) at its end.
inline u32 Take32(const uint8_t*& p, size_t& left) {
  if (left < 4) {
    left = 0;
    return 0;
  }
  const u32 v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24;
  p += 4;
  left -= 4;
  return v;
}

// Exactly n bytes (fewer at the end) in an allocation of their own, so that
// reading past a section is reading past its own allocation.
inline std::vector<u8> TakeBytes(const uint8_t*& p, size_t& left, u32 n) {
  if (n > left) n = static_cast<u32>(left);
  std::vector<u8> v(p, p + n);
  p += n;
  left -= n;
  return v;
}
}  // namespace fuzzinput
