// Names of the debug information: short names packed into the handle,
// other names stored in the string pool with their NUL.
#include "debuginfo/store/name_handle.h"

#include <cstring>

#include "debuginfo/store/string_pool.h"

NameHandle StoreName(const char* name) {
  const u32 length = static_cast<u32>(std::strlen(name));
  const bool underscore = name[0] == '_';
  const char* packed = underscore ? name + 1 : name;
  const u32 packedLength = underscore ? length - 1 : length;
  // Bit 31 marks the '_': a name whose first packed byte has bit 7 set (a
  // double-byte character) would read back wrong and goes to the pool.
  if (packedLength >= 1 && packedLength <= 4 && !(static_cast<u8>(packed[0]) & 0x80)) {
    u32 value = 0;
    for (u32 i = 0; i < packedLength; ++i) value |= static_cast<u32>(static_cast<u8>(packed[i])) << (24 - 8 * i);
    if (underscore) value |= 0x80000000u;
    if (value >= PackedNameLimit) return value;
  }
  return PoolAdd(length + 1, name);
}

u32 NameText(NameHandle handle, char* buffer, u32 size) {
  if (size == 0) return 0;
  u32 n = 0;
  if (handle >= PackedNameLimit) {
    char text[6];
    u32 value = handle;
    if (value & 0x80000000u) {
      text[n++] = '_';
      value &= 0x7FFFFFFFu;
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
      const char c = static_cast<char>((value >> shift) & 0xFF);
      if (c == 0) break;
      text[n++] = c;
    }
    text[n] = 0;
    n = n + 1 < size ? n : size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return n + 1;
  }
  u8* prefix = PoolPtr(handle);
  if (prefix == nullptr || handle == 0) {
    buffer[0] = 0;
    return 1;
  }
  u32 length = 0;
  const char* data = reinterpret_cast<const char*>(PoolEntry(prefix, &length));
  while (n < length && data[n] != 0 && n + 1 < size) {
    buffer[n] = data[n];
    ++n;
  }
  buffer[n] = 0;
  return n + 1;
}
