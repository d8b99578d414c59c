// The decoders' code reads.
#include "core/stack/code_cache.h"

#include "core/target/target_memory.h"

u16 CodeHalf(u32 address) { return static_cast<u16>(ReadCodeHalf(address)); }

CodeCacheScope::CodeCacheScope() : began_(!CodeReadAheadOn()) {
  if (began_) BeginCodeReadAhead(0xFFFFFFFFu);
}

CodeCacheScope::~CodeCacheScope() {
  // Only the scope that began the read-ahead ends it, so a listing's own outlasts the decode.
  if (began_) EndCodeReadAhead();
}
