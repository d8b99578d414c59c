// The string pool: length-prefixed entries and bare reservations in 32 KB
// pages; a handle is the page number and the entry's offset.
#include "debuginfo/store/string_pool.h"

#include <cstring>

#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/page_memory.h"

u8** PoolPages = nullptr;
u16 PoolPageCount = 0;
u16 PoolPageUsed = 0x8000;

namespace {
// Handles stay below 0x10000000 so that they never look like packed names:
// at most 4095 pages, whatever the budget allows.
constexpr u32 kPoolPageCap = 0x0FFF;

u32 PageLimit() {
  const u32 limit = PoolPageLimit();
  return limit < kPoolPageCap ? limit : kPoolPageCap;
}

bool OpenPoolPage() {
  if (PoolPages == nullptr || PoolPageCount >= PageLimit()) return false;
  u8* page = AllocPage();
  if (page == nullptr) return false;
  PoolPages[PoolPageCount++] = page;
  PoolPageUsed = 0;
  return true;
}

u32 PrefixSize(u32 length) { return length < 128 ? 1 : 2; }

void WritePrefix(u8* at, u32 length) {
  if (length < 128) {
    at[0] = static_cast<u8>(length);
  } else {
    at[0] = static_cast<u8>((length >> 8) | 0x80);
    at[1] = static_cast<u8>(length);
  }
}
}  // namespace

PoolHandle PoolAdd(u32 length, const void* data) {
  EnsureDebugInfoStore();
  if (length > PoolEntryMax) return 0;
  const u32 prefix = data ? PrefixSize(length) : 0;
  // An entry never crosses its page: a new page when it does not fit in
  // the newest one, and refused when it would not fit in an empty page.
  if (length + 2 >= StorePageSize) return 0;
  // Reservations hold words (line-offset indexes, range lists): they start
  // on a 4-byte boundary.
  if (!data && PoolPageUsed < StorePageSize) PoolPageUsed = static_cast<u16>((PoolPageUsed + 3u) & ~3u);
  if (PoolPageUsed >= StorePageSize || PoolPageUsed + length + 2 >= StorePageSize) {
    if (!OpenPoolPage()) return 0;
  }
  u8* page = PoolPages[PoolPageCount - 1];
  const u32 offset = PoolPageUsed;
  if (data) {
    WritePrefix(page + offset, length);
    std::memcpy(page + offset + prefix, data, length);
  }
  PoolPageUsed = static_cast<u16>(offset + prefix + length);
  return static_cast<PoolHandle>((PoolPageCount - 1u) << 16 | offset);
}

PoolHandle PoolAppend(PoolHandle handle, u32 length, const void* data) {
  if (handle == 0) return PoolAdd(length, data);
  u8* prefix = PoolPtr(handle);
  if (prefix == nullptr || !(prefix[0] & 0x80)) return 0;
  const u32 current = static_cast<u32>(prefix[0] & 0x7F) << 8 | prefix[1];
  if (current + length + 2 > StorePageSize || current + length > PoolEntryMax) return 0;
  const u32 page = handle >> 16;
  const u32 offset = handle & 0xFFFF;
  const bool atEnd = page == PoolPageCount - 1u && offset + 2 + current == PoolPageUsed;
  if (!(atEnd && PoolPageUsed + length + 2 < StorePageSize)) {
    if (!OpenPoolPage()) return 0;
    u8* fresh = PoolPages[PoolPageCount - 1];
    std::memmove(fresh, prefix, current + 2);
    prefix = fresh;
    handle = static_cast<PoolHandle>((PoolPageCount - 1u) << 16);
    PoolPageUsed = static_cast<u16>(current + 2);
  }
  if (data) {
    WritePrefix(prefix, current + length);
    std::memcpy(prefix + 2 + current, data, length);
  }
  PoolPageUsed = static_cast<u16>(PoolPageUsed + length);
  return handle;
}

PoolHandle PoolStoreBlock(u32 length, const void* data) {
  const u8* bytes = static_cast<const u8*>(data);
  if (length < 128) return PoolAdd(length, data);
  u32 piece = length < 2048 ? length : 2048;
  PoolHandle handle = PoolAdd(piece, bytes);
  for (u32 done = piece; handle != 0 && done < length; done += piece) {
    piece = length - done < 2048 ? length - done : 2048;
    handle = PoolAppend(handle, piece, bytes + done);
  }
  return handle;
}

u8* PoolPtr(PoolHandle handle) {
  const u32 page = handle >> 16;
  if (PoolPages == nullptr || page >= PoolPageCount) return nullptr;
  return PoolPages[page] + (handle & 0xFFFF);
}

u8* PoolEntry(u8* prefix, u32* length) {
  if (prefix[0] & 0x80) {
    *length = static_cast<u32>(prefix[0] & 0x7F) << 8 | prefix[1];
    return prefix + 2;
  }
  *length = prefix[0];
  return prefix + 1;
}

u32 PoolEntryText(PoolHandle handle, void* buffer, u32 size) {
  u8* prefix = PoolPtr(handle);
  if (prefix == nullptr) return 0;
  u32 length = 0;
  const u8* data = PoolEntry(prefix, &length);
  const u32 n = length < size ? length : size;
  std::memcpy(buffer, data, n);
  return length;
}

void ResetStringPool() {
  PoolPageCount = 0;
  PoolPageUsed = 0x8000;
}
