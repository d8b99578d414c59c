// A function's code from its block in the debug-information store (its
// address range, or the pieces of its range list), else from its symbol to
// the next one.
#include "core/stack/function_extent.h"

#include "debuginfo/store/global_symbols.h"

namespace {
// The pieces of the function block holding the address; 0 none.
u32 FunctionBlockPieces(u32 address, CodePiece* pieces, u32 capacity) {
  const u32 block = FindFunctionBlock(address);
  if (block == 0) return 0;
  const ScopeRecord* r = ScopeAt(block - 1);
  return AddressRangePieces(r->location, r->size, pieces, capacity);
}
}  // namespace

bool InFunctionExtent(const FunctionExtent& extent, u32 address) {
  for (u32 i = 0; i < extent.count; ++i)
    if (address >= extent.pieces[i].low && address < extent.pieces[i].high) return true;
  return false;
}

void FindFunctionExtent(u32 start, FunctionExtent* out) {
  out->count = FunctionBlockPieces(start, out->pieces, kFunctionPieceLimit);
  if (out->count != 0 && InFunctionExtent(*out, start)) return;
  const u32 next = NextSymbolAddressAbove(start);
  const u32 end = next != 0xFFFFFFFFu && next > start ? next : start + kLastFunctionBytes;
  out->count = 1;
  out->pieces[0] = {start, end < start ? 0xFFFFFFFFu : end};
}

u32 FunctionEntryInPieces(u32 address) {
  CodePiece pieces[kFunctionPieceLimit];
  const u32 count = FunctionBlockPieces(address, pieces, kFunctionPieceLimit);
  if (count < 2) return 0;
  const CodePiece& entry = pieces[0];
  return address >= entry.low && address < entry.high ? 0 : entry.low;
}
