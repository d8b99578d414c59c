// The decoders' code cache.
#include "core/stack/code_cache.h"

#include <algorithm>

#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/target/run_state.h"
#include "core/target/target_memory.h"

namespace {
constexpr u32 kBlockBytes = 64;

int ScopeDepth = 0;
u32 BlockBase = 0;
u32 BlockLength = 0;  // 0: nothing held
u8 Block[kBlockBytes];

// Reads the block that starts at address, up to the end of its mapped
// range and the first byte the emulator refuses; false when it holds no
// whole halfword there.
bool FillBlock(u32 address) {
  BlockLength = 0;
  const MemoryRange* range = IsMappedAddress(address) ? FindMemoryRange(address) : nullptr;
  if (!range || address < range->start || address > range->end) return false;
  const u32 count = static_cast<u32>(std::min<u64>(kBlockBytes, u64(range->end) - address + 1));
  BlockBase = address;
  BlockLength = EmuReadBlockUntilFault(Block, address, count);
  return BlockLength >= 2;
}
}  // namespace

u16 CodeHalf(u32 address) {
  // a running target reads through the run's own cache; an odd or
  // unmapped address, or one whose block could not be read, as always
  if (ScopeDepth == 0 || TargetRunning() || (address & 1)) return static_cast<u16>(ReadTargetHalf(address));
  const u32 offset = address - BlockBase;
  if (BlockLength >= 2 && offset <= BlockLength - 2)
    return static_cast<u16>(Block[offset] | (Block[offset + 1] << 8));
  if (!FillBlock(address)) return static_cast<u16>(ReadTargetHalf(address));
  return static_cast<u16>(Block[0] | (Block[1] << 8));
}

CodeCacheScope::CodeCacheScope() {
  if (ScopeDepth++ == 0) BlockLength = 0;
}

CodeCacheScope::~CodeCacheScope() {
  if (--ScopeDepth == 0) BlockLength = 0;
}
