// Pseudo-random bytes, the same at every run: the contents of a file that
// is no program.
#pragma once
#include <cstddef>
#include <string>

inline std::string PseudoRandomBytes(size_t count, unsigned seed) {
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  return bytes;
}
