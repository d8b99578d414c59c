// Scrolling back in disassembly: which address and start state put the
// row n rows above the first row at the top. Instructions have different
// lengths, so the rows above are found by decoding forwards from a little
// below and keeping the last entries before the first row's address.
#include <algorithm>

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/listing_commands.h"
#include "debuginfo/store/global_symbols.h"

namespace {
struct ScanEntry {
  u32 address;
  u8 state;  // 0 label, 1 source, 2 instruction
};

// Only the last n entries matter: they are kept in a ring of at most one
// entry per screen row.
struct ScanRing {
  ScanEntry entries[ScreenMaxRows];
  int size;
  u32 count;
  void Add(u32 address, u8 state) {
    entries[count % static_cast<u32>(size)] = {address, state};
    ++count;
  }
  // The entry n places before the end (n <= count, n <= size).
  ScanEntry FromEnd(int n) const { return entries[(count - static_cast<u32>(n)) % static_cast<u32>(size)]; }
};

bool SymbolStartsAt(u32 address) { return AddressToSymbolText(address, 0) != nullptr; }
bool LineStartsAt(u32 address) {
  char text[kDisassemblyLineSize];
  return SourceLineAt(address, text, sizeof text);
}

// Decodes from start up to (not including) end; returns the first listed
// address.
void ScanForwards(u32 start, u32 end, ScanRing& ring) {
  char text[kDisassemblyLineSize];
  u32 address = start;
  while (address < end) {
    if (SymbolStartsAt(address)) ring.Add(address, 0);
    if (LineStartsAt(address)) ring.Add(address, 1);
    ring.Add(address, 2);
    const int halfwords = DisassembleAt(address, text, sizeof text);
    const u32 next = address + 2u * static_cast<u32>(std::max(halfwords, 1));
    if (next <= address) break;  // wrapped at the top of the address space
    address = next;
  }
}

u8 Answer(u32 address, u8 state) {
  CodeViewAddress = address;
  return state;
}
}  // namespace

u8 FindAddressRowsAbove(int n) {
  const int first = CodeAreaFirstRow();
  const u32 a = CodeRowValue[first];
  const u8 kind = CodeRowKind[first];
  n = std::clamp(n, 1, static_cast<int>(ScreenMaxRows));
  if (kind == CodeRowInstruction && LineStartsAt(a)) {
    if (n == 1) return Answer(a, 1);
    --n;
  }
  if ((kind == CodeRowInstruction || kind == CodeRowSource) && SymbolStartsAt(a)) {
    if (n == 1) return Answer(a, 0);
    --n;
  }
  const u32 reach = 4u * static_cast<u32>(n) + 10u;
  u32 start = a > reach ? a - reach : 0;
  static ScanRing ring;
  for (;;) {
    ring.size = n;
    ring.count = 0;
    ScanForwards(start, a, ring);
    if (ring.count >= static_cast<u32>(n)) {
      const ScanEntry e = ring.FromEnd(n);
      return Answer(e.address, e.state);
    }
    if (start == 0) return Answer(0, 0);
    start = start > 16 ? start - 16 : 0;
  }
}
