// The code the prologue and epilogue decoders read: while a decode runs on
// a stopped target, fetched a block at a time instead of a halfword a call.
#pragma once
#include "core/runtime/core_types.h"

// The halfword at address as ReadTargetHalf gives it; inside a decode scope
// from the block read last.
u16 CodeHalf(u32 address);

// Open while one decode runs (nothing writes target memory meanwhile); the
// blocks are dropped when the outermost scope closes.
class CodeCacheScope {
 public:
  CodeCacheScope();
  ~CodeCacheScope();
  CodeCacheScope(const CodeCacheScope&) = delete;
  CodeCacheScope& operator=(const CodeCacheScope&) = delete;
};
