// The preset type file "__elfcom.elf": checked whole before any of its
// type-table or pool pages is installed behind the store's own page 0.
#include "debuginfo/loaders/preset_types.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/host/host_files.h"
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/little_endian.h"
#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/store/page_memory.h"
#include "debuginfo/store/string_pool.h"
#include "debuginfo/store/type_table.h"

namespace {
constexpr u32 kHeaderSize = 256;
constexpr char kFileName[] = "__elfcom.elf";

i16 I16(const u8* p) { return static_cast<i16>(Le16(p)); }
i32 I32(const u8* p) { return static_cast<i32>(Le32(p)); }

void PresetPath(const char* objectPath, char* out, u32 size) {
  const char* env = std::getenv("GCC_ELF_TBL");
  std::string dir;
  if (env && *env) {
    dir = env;
    const char last = dir.back();
    if (last != '/' && last != ':' && last != '\\') dir += '/';
  } else {
    const char* slash = nullptr;
    for (const char* p = objectPath; *p; ++p)
      if (*p == '/' || *p == '\\') slash = p;
    if (slash) dir.assign(objectPath, static_cast<size_t>(slash - objectPath + 1));
  }
  std::snprintf(out, size, "%s%s", dir.c_str(), kFileName);
}

bool ReadAll(i32 file, void* buffer, u32 count) { return ReadFileBytes(file, buffer, count) == static_cast<i32>(count); }
}  // namespace

int LoadPresetTypes(const char* objectPath) {
  char path[600];
  PresetPath(objectPath, path, sizeof path);
  const i32 file = OpenExistingFile(path, FileRead);
  if (file < 0) return -1;
  struct Closer {
    i32 f;
    ~Closer() { CloseFile(f); }
  } closer{file};

  u8 header[kHeaderSize];
  if (!ReadAll(file, header, sizeof header)) return 2;
  const i32 typeFill = I16(header), typePages = I16(header + 2), slotsPerPage = I16(header + 4);
  const i32 usedIds = I32(header + 6);
  const i32 poolFill = I16(header + 10), poolPages = I16(header + 12);
  // The whole header is checked before any slot is used.
  if (typePages < 1 || slotsPerPage != static_cast<i32>(TypeSlotsPerPage) || poolPages < 2) return 2;
  if (typeFill < 0 || typeFill > static_cast<i32>(StorePageSize) || typeFill % 4) return 2;
  if (poolFill < 0 || poolFill > static_cast<i32>(StorePageSize)) return 2;
  if (usedIds < 32 || usedIds != (typePages - 1) * static_cast<i32>(TypeSlotsPerPage) + typeFill / 4) return 2;
  if (static_cast<u32>(typePages) > TypePageLimit() || static_cast<u32>(poolPages) > PoolPageLimit() ||
      poolPages > 0x0FFF)
    return 3;
  // The store must hold only its own first page: the preset pages take
  // the numbers behind it.
  if (PoolPageCount != 1 || TypeIdsUsed != 0 || TypeTablePageCount != 0) return -1;

  const u32 typeBytes = static_cast<u32>(typePages) * StorePageSize;
  const u32 poolBytes = static_cast<u32>(poolPages - 2) * StorePageSize;
  std::vector<u8> types(typeBytes), pool(poolBytes);
  if (!ReadAll(file, types.data(), typeBytes) || !ReadAll(file, pool.data(), poolBytes)) return 2;
  // Every used slot names an entry inside the preset pool pages: its
  // length prefix and its bytes lie within its page (the last page: within
  // the fill), as the store keeps every entry.
  for (i32 id = 32; id < usedIds; ++id) {
    u32 handle;
    std::memcpy(&handle, types.data() + static_cast<u32>(id) * 4, 4);
    if (handle == 0) continue;
    const u32 page = handle >> 16, offset = handle & 0xFFFF;
    if (page < 2 || page >= static_cast<u32>(poolPages)) return 2;
    const u32 limit = page == static_cast<u32>(poolPages) - 1 ? static_cast<u32>(poolFill) : StorePageSize;
    if (offset >= limit) return 2;
    const u8* entry = pool.data() + (page - 2) * StorePageSize + offset;
    u32 prefix = 1, length = entry[0];
    if (entry[0] & 0x80) {
      if (offset + 1 >= limit) return 2;
      prefix = 2;
      length = static_cast<u32>(entry[0] & 0x7F) << 8 | entry[1];
    }
    if (offset + prefix + length > limit) return 2;
  }

  // Install: the type pages, an empty pool page 1, the pool pages 2 on.
  for (i32 i = 0; i < typePages; ++i) {
    if (GrowTypeTable()) return 3;
    std::memcpy(TypeTablePages[i], types.data() + static_cast<u32>(i) * StorePageSize, StorePageSize);
  }
  std::vector<u8*> pages;
  for (i32 i = 1; i < poolPages; ++i) {
    u8* page = AllocZeroPage();
    if (page == nullptr) return 3;
    if (i >= 2) std::memcpy(page, pool.data() + static_cast<u32>(i - 2) * StorePageSize, StorePageSize);
    pages.push_back(page);
  }
  for (u8* page : pages) PoolPages[PoolPageCount++] = page;
  PoolPageUsed = static_cast<u16>(poolFill);
  TypeIdsUsed = static_cast<u32>(usedIds);
  TypeTableLastPageUsed = static_cast<u16>(typeFill);
  NextLoaderTypeIndex = static_cast<u32>(usedIds);
  return 0;
}
