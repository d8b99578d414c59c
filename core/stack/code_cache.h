// The code the prologue and epilogue decoders read: while a decode runs on
// a stopped target, through the target layer's read-ahead of code, a block
// at a time instead of a halfword a call.
#pragma once
#include "core/runtime/core_types.h"

// The halfword at address as ReadTargetHalf gives it.
u16 CodeHalf(u32 address);

// Open while one decode runs: the read-ahead covers every address, unless
// a listing's read-ahead is on already, which the decode then shares.
class CodeCacheScope {
 public:
  CodeCacheScope();
  ~CodeCacheScope();
  CodeCacheScope(const CodeCacheScope&) = delete;
  CodeCacheScope& operator=(const CodeCacheScope&) = delete;

 private:
  bool began_;
};
