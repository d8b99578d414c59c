// The simulated chip's memory map: internal ROM, RAM and I/O from the CPU
// settings record, emulation memory placed by ZynMap, and the debugger's
// accesses through it.
//
// Addresses are 24 bits wide; the upper 8 bits are ignored (the 16 MB space
// is mirrored over the 4 GB of addresses). Mapping works in 1 KB pages.
#include <algorithm>

#include "emulator/target_state.h"

namespace zyn {
namespace {

using v850sim::MemKind;

constexpr uint32_t kSpace = v850sim::kAddressMask + 1;
constexpr uint32_t kPages = kSpace / v850sim::kPageSize;
constexpr uint8_t kNoEmulation = 0xFF;

struct Area {
  uint32_t start, size;
  MemKind kind;
};

// Internal areas in address order: ROM, RAM, I/O.
int InternalAreas(const Target& t, Area* areas) {
  int n = 0;
  uint32_t rom = RomSizeBytes(t.env), ram = RamSizeBytes(t.env);
  if (rom != 0) areas[n++] = {0, rom, MemKind::Rom};
  areas[n++] = {v850sim::kIoBase - ram, ram, MemKind::Ram};
  areas[n++] = {v850sim::kIoBase, kSpace - v850sim::kIoBase, MemKind::Io};
  return n;
}

MemKind EmulationKind(uint8_t kind) {
  switch (kind) {
    case ZYN_MAP_GARD: return MemKind::Guard;
    case ZYN_MAP_TARGET: return MemKind::Target;
    case ZYN_MAP_ROM: return MemKind::Rom;
    case ZYN_MAP_RAM: return MemKind::Ram;
    default: return MemKind::Unmapped;
  }
}

// The kind the settings and the emulation map want for a page.
MemKind WantedKind(const Target& t, const Area* areas, int n, uint32_t page) {
  const uint32_t addr = page * v850sim::kPageSize;
  for (int i = 0; i < n; ++i)
    if (addr >= areas[i].start && addr - areas[i].start < areas[i].size) return areas[i].kind;
  return t.emu_kind.empty() ? MemKind::Unmapped : EmulationKind(t.emu_kind[page]);
}

// Brings the pages [first, end) to their wanted kinds, a run of equal kinds
// with one call.
void ApplyPages(Target& t, const Area* areas, int n, uint32_t first, uint32_t end) {
  uint32_t p = first;
  while (p < end) {
    const MemKind kind = WantedKind(t, areas, n, p);
    if (t.mem.KindAt(p * v850sim::kPageSize) == kind) {
      ++p;
      continue;
    }
    uint32_t q = p + 1;
    while (q < end && WantedKind(t, areas, n, q) == kind && t.mem.KindAt(q * v850sim::kPageSize) != kind) ++q;
    t.mem.Map(p * v850sim::kPageSize, (q - p) * v850sim::kPageSize, kind);
    p = q;
  }
}

bool IsInternalPage(const Target& t, uint32_t page) {
  Area areas[3];
  int n = InternalAreas(t, areas);
  uint32_t addr = page * v850sim::kPageSize;
  for (int i = 0; i < n; ++i)
    if (addr >= areas[i].start && addr - areas[i].start < areas[i].size) return true;
  return false;
}

uint32_t FailureCode(const Target& t, uint32_t addr) {
  return t.mem.KindAt(addr & v850sim::kAddressMask) == MemKind::Guard ? ZYN_ERR_GUARD
                                                                     : ZYN_ERR_UNMAPPED;
}

// A debugger access of len bytes from addr, in pieces that do not run past
// the end of the address space: access(address, offset, count) moves one
// piece and returns how many bytes it moved. Stops at the first short piece
// and reports why; *done is the number of bytes moved.
template <class Access>
uint32_t AccessInPieces(const Target& t, uint32_t addr, uint32_t len, uint32_t* done, Access access) {
  *done = 0;
  while (*done < len) {
    uint32_t a = (addr + *done) & v850sim::kAddressMask;
    uint32_t chunk = std::min(len - *done, kSpace - a);
    uint32_t moved = access(a, *done, chunk);
    *done += moved;
    if (moved < chunk) return FailureCode(t, a + moved);
  }
  return ZYN_OK;
}

}  // namespace

void ApplyMemoryMap(Target& t) {
  // Emulation memory under the (possibly grown) internal areas gives way.
  for (uint32_t p = t.emu_first; p < t.emu_end; ++p)
    if (t.emu_kind[p] != kNoEmulation && IsInternalPage(t, p)) t.emu_kind[p] = kNoEmulation;
  // Only pages that are or were internal or emulation memory can be mapped
  // or need to be: the internal areas lie at the bottom (ROM) and at the top
  // (RAM, I/O) of the space, emulation memory within its span.
  Area areas[3];
  const int n = InternalAreas(t, areas);
  const uint32_t low_end = areas[0].kind == MemKind::Rom ? areas[0].size / v850sim::kPageSize : 0;
  const uint32_t high_first = areas[n - 2].start / v850sim::kPageSize;  // RAM, then I/O to the top
  ApplyPages(t, areas, n, 0, std::max(low_end, t.internal_low_end));
  ApplyPages(t, areas, n, t.emu_first, t.emu_end);
  ApplyPages(t, areas, n, std::min(high_first, t.internal_high_first), kPages);
  t.internal_low_end = low_end;
  t.internal_high_first = high_first;
}

uint32_t MapEmulationMemory(Target& t, const ZynMapEntry& entry) {
  if (entry.kind > ZYN_MAP_RAM || entry.size == 0) return ZYN_ERR_PARAM;
  uint32_t start = entry.start & v850sim::kAddressMask;
  if (uint64_t{start} + entry.size > kSpace) return ZYN_ERR_PARAM;
  uint32_t first = start / v850sim::kPageSize;
  uint32_t last = (start + entry.size - 1) / v850sim::kPageSize;
  for (uint32_t p = first; p <= last; ++p)
    if (IsInternalPage(t, p)) return ZYN_ERR_MAP_INTERNAL;
  if (t.emu_kind.empty()) t.emu_kind.assign(kPages, kNoEmulation);
  for (uint32_t p = first; p <= last; ++p) t.emu_kind[p] = static_cast<uint8_t>(entry.kind);
  t.emu_first = std::min(t.emu_first, first);
  t.emu_end = std::max(t.emu_end, last + 1);
  ApplyMemoryMap(t);
  return ZYN_OK;
}

uint32_t ListMemoryMap(const Target& t, ZynMapEntry* entries, uint32_t* count) {
  std::vector<ZynMapEntry> list;
  Area areas[3];
  int n = InternalAreas(t, areas);
  for (int i = 0; i < n; ++i)
    if (areas[i].size != 0) list.push_back({ZYN_MAP_INTERNAL, 0, areas[i].start, areas[i].size});
  uint32_t p = t.emu_first;
  while (p < t.emu_end) {
    uint8_t kind = t.emu_kind[p];
    uint32_t q = p + 1;
    while (q < t.emu_end && t.emu_kind[q] == kind) ++q;
    if (kind != kNoEmulation)
      list.push_back({kind, 0, p * v850sim::kPageSize, (q - p) * v850sim::kPageSize});
    p = q;
  }
  std::sort(list.begin(), list.end(),
            [](const ZynMapEntry& a, const ZynMapEntry& b) { return a.start < b.start; });
  uint32_t filled = std::min<uint32_t>(*count, static_cast<uint32_t>(list.size()));
  std::copy(list.begin(), list.begin() + filled, entries);
  *count = filled;
  return ZYN_OK;
}

uint32_t CheckAccessUnit(const ZynMemDesc& desc, uint32_t length) {
  if (desc.unit != 1 && desc.unit != 2 && desc.unit != 4) return ZYN_ERR_UNIT;
  if (desc.address % desc.unit != 0) return ZYN_ERR_ALIGN;
  if (length % desc.unit != 0) return ZYN_ERR_LENGTH;
  return ZYN_OK;
}

uint32_t ReadTargetMemory(Target& t, uint32_t addr, uint8_t* buf, uint32_t len, uint32_t* done) {
  return AccessInPieces(t, addr, len, done, [&](uint32_t a, uint32_t offset, uint32_t count) {
    return t.mem.DebugRead(a, buf + offset, count);
  });
}

uint32_t WriteTargetMemory(Target& t, uint32_t addr, const uint8_t* buf, uint32_t len,
                           uint32_t* done) {
  return AccessInPieces(t, addr, len, done, [&](uint32_t a, uint32_t offset, uint32_t count) {
    return t.mem.DebugWrite(a, buf + offset, count);
  });
}

}  // namespace zyn
