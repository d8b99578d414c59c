// The macro store.
#include "core/macros/macro_store.h"

#include <cstring>

#include "core/commands/builtin_table.h"
#include "core/host/global_memory.h"
#include "core/macros/macro_runner.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"

// Keeps macro names and bodies in one allocated block, with a pointer array in front and packed
// text behind it. Lookups scan the array, while inserts and removals shift it. AllocMacroStore has
// to succeed before an entry can be stored; it and ResetMacroStore both leave an empty store with
// the built-in definitions queued for the line reader.
MacroStoreRecord MacroStore;

namespace {
void* StoreBlock = nullptr;

// An empty store over an all-zero block, the built-ins next to read.
void StartEmptyMacroStore() {
  MacroStore.count = 0;
  MacroStore.free = MacroStore.text;
  StartBuiltinDefinitions();
}
}  // namespace

void AllocMacroStore() {
  FreeGlobalMemory(StoreBlock);
  StoreBlock = nullptr;
  MacroStore = {};
  u64 total = static_cast<u64>(MacroStoreSize) * 16;
  if (total > GlobalMemoryLimit / 2) total = GlobalMemoryLimit / 2;
  u32 capacity = static_cast<u32>(total / 64 + 100);
  // The text size is reckoned at 4 bytes a pointer, so wider pointers enlarge the block instead of
  // shrinking the text. A MacroStoreSize of 192 gives total 3072, capacity 48 + 100 = 148 and
  // textSize 3072 - 592 = 2480.
  u32 textSize = static_cast<u32>(total - static_cast<u64>(capacity) * 4);
  StoreBlock = AllocGlobalMemory(capacity * static_cast<u32>(sizeof(char*)) + textSize);
  // Without a block the record stays cleared: count 0 makes lookups fail, and the null text stops
  // ResetMacroStore and MacroTextRoom.
  if (!StoreBlock) return;
  MacroStore.entries = static_cast<char**>(StoreBlock);
  MacroStore.capacity = capacity;
  MacroStore.text = static_cast<char*>(StoreBlock) + capacity * sizeof(char*);
  MacroStore.textSize = textSize;
  ResetMacroLanguage();
  StartEmptyMacroStore();  // a new block is all zeros already
}

void ResetMacroStore() {
  if (!MacroStore.text) return;
  std::memset(MacroStore.entries, 0, MacroStore.capacity * sizeof(char*));
  std::memset(MacroStore.text, 0, MacroStore.textSize);
  StartEmptyMacroStore();
}

// Descending order puts a longer name before its own prefix, so the first hit is the longest: with
// DA and D stored, the text DA1 finds DA.
const char* FindMacroByPrefix(const char* text) {
  if (!text) return nullptr;
  for (u32 i = 0; i < MacroStore.count; ++i)
    if (MatchPrefixLength(MacroStore.entries[i], text)) return MacroStore.entries[i];
  return nullptr;
}

int FindMacroIndex(const char* name) {
  for (u32 i = 0; i < MacroStore.count; ++i)
    if (std::strcmp(MacroStore.entries[i], name) == 0) return static_cast<int>(i);
  return -1;
}

const char* MacroEntryBody(const char* entry) { return entry + StrLength(entry) + 1; }

bool IsUserMacroBody(const char* body) {
  u8 code = static_cast<u8>(body[0]);
  return !IsKeywordCode(code) && !IsBuiltinCode(code);
}

// Equal names are passed over too, so a duplicate lands behind the existing entry. The caller
// provides a spare pointer slot and advances free itself.
u32 InsertMacroEntry(char* entry) {
  u32 i = 0;
  while (i < MacroStore.count && StrCompareUnsigned(MacroStore.entries[i], entry) >= 0) ++i;
  std::memmove(MacroStore.entries + i + 1, MacroStore.entries + i, (MacroStore.count - i) * sizeof(char*));
  MacroStore.entries[i] = entry;
  ++MacroStore.count;
  return i;
}

void RemoveMacroEntry(u32 index, bool compactText) {
  // An index of -1 from FindMacroIndex becomes a huge u32 and is ignored here.
  if (index >= MacroStore.count) return;
  char* entry = MacroStore.entries[index];
  std::memmove(MacroStore.entries + index, MacroStore.entries + index + 1,
               (MacroStore.count - index - 1) * sizeof(char*));
  --MacroStore.count;
  if (!compactText) return;
  // The entry's text "NAME\0BODY\0" goes; text behind it moves down, and the
  // pointers to it with it. A replaced definition may have left the text
  // unreachable already; only entries behind it move.
  const char* body = MacroEntryBody(entry);
  char* end = const_cast<char*>(body) + StrLength(body) + 1;
  u32 size = static_cast<u32>(end - entry);
  std::memmove(entry, end, static_cast<size_t>(MacroStore.free - end));
  MacroStore.free -= size;
  // Zeroing the vacated tail keeps the unused text area all zeros, as after a reset.
  std::memset(MacroStore.free, 0, size);
  for (u32 i = 0; i < MacroStore.count; ++i)
    if (MacroStore.entries[i] > entry) MacroStore.entries[i] -= size;
}

u32 MacroTextRoom() {
  if (!MacroStore.text) return 0;
  return static_cast<u32>(MacroStore.text + MacroStore.textSize - MacroStore.free);
}
