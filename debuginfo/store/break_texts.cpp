// Break-point command texts and the saved break list as texts in the store's
// string pool.
#include "debuginfo/store/break_texts.h"

#include "core/runtime/string_helpers.h"
#include "debuginfo/store/string_pool.h"

u32 SavedBreakListHandle = 0;

u32 StoreBreakText(const char* text) {
  if (text == nullptr) return 0;
  // Handle 0 never names an entry: the pool reserves its first bytes.
  return PoolStoreBlock(StrLength(text) + 1, text);
}

const char* BreakTextOf(u32 handle) {
  if (handle == 0) return nullptr;
  u8* prefix = PoolPtr(handle);
  if (prefix == nullptr) return nullptr;
  u32 length = 0;
  const char* text = reinterpret_cast<const char*>(PoolEntry(prefix, &length));
  // A stored text ends with its NUL; anything else is no text.
  if (length == 0 || text[length - 1] != 0) return nullptr;
  return text;
}

// The pool keeps its entries until the store is reset.
void FreeBreakText(u32) {}
