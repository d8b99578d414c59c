// Global symbols: records numbered by insertion in pages, chained per hash
// bucket, and an address index of insertion numbers sorted by address.
#include "debuginfo/store/global_symbols.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/page_memory.h"
#include "debuginfo/store/source_modules.h"

u32 SymbolCount = 0;
u16 SymbolPageCount = 0;
u16 SymbolIndexPageCount = 0;
u16 SymbolIndexState = 256;
u32 LowestSymbolAddress = 0xFFFFFFFFu;
u32 HighestSymbolAddress = 0;
u16 FunctionEntryHalfword = 0;
u32 LastSymbolTextAddress = 0;
u16 CaseSensitiveNames = 1;
i16 NoUnderscoreFlag = 0;

namespace {
GlobalSymbol** SymbolPages = nullptr;
u32** IndexPages = nullptr;
u32* HashPage = nullptr;
// The last symbol of each hash chain (1-based, 0 empty): appending keeps
// the chains in insertion order without walking them, however many symbols
// share a name.
std::vector<u32> ChainTails;
u32 SymbolPagesAllocated = 0;
u32 IndexPagesAllocated = 0;

constexpr u32 kTextSize = 1024;
char SymbolText[kTextSize];

// A name's bucket in the hash page, and a tag of 16 bits that a symbol
// keeps in its record's spare halfword. Both are taken over the name with
// its underscores and '@' left out and letter case folded, so names that
// match in any mode have the same bucket and tag; a search compares names
// only where the tags agree. The tag mixes more than the bucket's hash,
// which leaves many names of one program alike.
struct NameKey {
  u32 bucket;
  u16 tag;
};

NameKey KeyOf(const char* name) {
  u32 h = 0, tag = 2166136261u;
  for (const u8* p = reinterpret_cast<const u8*>(name); *p; ++p) {
    if (*p == '@' || *p == '_') continue;
    const u32 c = *p & 0xDFu;
    h = (h * 5 + c * 17) & 0xFFFF;
    tag = (tag ^ c) * 16777619u;
  }
  return {h & (SymbolHashBuckets - 1), static_cast<u16>(tag ^ (tag >> 16))};
}

char Fold(char c) { return CaseSensitiveNames == 1 ? c : static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c); }

bool SameRest(const char* s, const char* name) {
  for (;; ++s, ++name) {
    if (Fold(*s) != Fold(*name)) return false;
    if (*s == 0) return true;
  }
}

bool Matches(const char* s, const char* name, int mode, int u) {
  if (mode == 1) {
    if (!NoUnderscoreFlag) {
      if (*s != '_') return false;
      ++s;
    }
    return SameRest(s, name);
  }
  if (u == 0) {
    if (*s == '_') ++s;
    return SameRest(s, name);
  }
  if (u == 2) {
    while (*s == '_') {
      if (*name == '_') {
        ++s;
        ++name;
      } else {
        if (s[1] == *name) ++s;
        break;
      }
    }
  }
  return SameRest(s, name);
}

u32 AddressAt(u32 position) { return SymbolByAddressIndex(position)->address; }

void CombSortIndex() {
  // The same passes and swaps as over the index itself, on a copy of the
  // (address, insertion index) pairs: no page lookups in the inner loop.
  const u32 count = SymbolCount;
  std::vector<std::pair<u32, u32>> keys(count);
  for (u32 i = 0; i < count; ++i) {
    const u32 index = *SymbolIndexSlot(i);
    keys[i] = {SymbolAt(index)->address, index};
  }
  // With no two addresses equal only one order is sorted, whatever the
  // algorithm: a faster sort gives the comb sort's result.
  std::vector<std::pair<u32, u32>> sorted(keys);
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first == b.first;
      }) == sorted.end()) {
    for (u32 i = 0; i < count; ++i) *SymbolIndexSlot(i) = sorted[i].second;
    return;
  }
  std::vector<std::pair<u32, u32>>().swap(sorted);
  u32 gap = count;
  bool swapped = true;
  while (swapped || gap > 1) {
    gap = gap < 0x10000 ? gap * 10000 / 13000 : gap / 13 * 10;
    if (gap == 0) gap = 1;
    if (gap == 9 || gap == 11) gap = 11;
    swapped = false;
    for (u32 i = 0; i + gap < count; ++i) {
      if (keys[i + gap].first < keys[i].first) {
        std::swap(keys[i], keys[i + gap]);
        swapped = true;
      }
    }
    if (count <= 1) break;
  }
  for (u32 i = 0; i < count; ++i) *SymbolIndexSlot(i) = keys[i].second;
}

void ComputeBounds() {
  if (SymbolCount == 0) return;
  LowestSymbolAddress = AddressAt(0);
  u32 p = SymbolCount - 1;
  while (p > 0 && AddressAt(p) == 0xFFFFFFFFu) --p;
  HighestSymbolAddress = AddressAt(p);
}

// 1-based position of the last of the first count index entries at or
// below the address (the entries are sorted).
u32 SearchIndex(u32 address, u32 count) {
  u32 low = 0, high = count, n = count;
  while (n > 1) {
    const u32 h = n / 2;
    if (AddressAt(low + h) > address)
      high -= h;
    else
      low += h;
    n = high - low;
  }
  return low + 1;
}

bool TextGoesToConsole() { return InsideInterpreter || ServiceActive; }
}  // namespace

GlobalSymbol* SymbolAt(u32 index) { return &SymbolPages[index / SymbolsPerPage][index % SymbolsPerPage]; }
u32* SymbolIndexSlot(u32 position) { return &IndexPages[position >> 13][position & 0x1FFF]; }
GlobalSymbol* SymbolByAddressIndex(u32 position) { return SymbolAt(*SymbolIndexSlot(position)); }
u32* SymbolHashBucket(u32 bucket) { return &HashPage[bucket & (SymbolHashBuckets - 1)]; }

const char* SymbolName(const GlobalSymbol* symbol) {
  u8* prefix = PoolPtr(symbol->name);
  if (prefix == nullptr) return "";
  u32 length = 0;
  return reinterpret_cast<const char*>(PoolEntry(prefix, &length));
}

void ResetGlobalSymbols() {
  SymbolCount = 0;
  SymbolPageCount = 0;
  SymbolIndexPageCount = 0;
  HashPage = nullptr;
  ChainTails.clear();  // sized and zeroed by the first symbol added
  LowestSymbolAddress = 0xFFFFFFFFu;
  HighestSymbolAddress = 0;
  SymbolIndexState = 256;
  NoUnderscoreFlag = 0;
  if (SymbolPagesAllocated != SymbolPageLimit()) {
    delete[] SymbolPages;
    SymbolPagesAllocated = SymbolPageLimit();
    SymbolPages = new GlobalSymbol*[SymbolPagesAllocated]();
  }
  if (IndexPagesAllocated != IndexPageLimit()) {
    delete[] IndexPages;
    IndexPagesAllocated = IndexPageLimit();
    IndexPages = new u32*[IndexPagesAllocated]();
  }
}

int AddGlobalSymbol(const char* name, u32 address, u32 aux) {
  EnsureDebugInfoStore();
  if (SymbolCount >= static_cast<u32>(SymbolPageCount) * SymbolsPerPage) {
    if (SymbolPageCount >= SymbolPagesAllocated) return 1;
    u8* page = AllocPage();
    if (page == nullptr) return 1;
    if (HashPage == nullptr) {
      HashPage = reinterpret_cast<u32*>(AllocZeroPage());
      if (HashPage == nullptr) return 1;
    }
    SymbolPages[SymbolPageCount++] = reinterpret_cast<GlobalSymbol*>(page);
  }
  if ((SymbolCount >> 13) >= SymbolIndexPageCount) {
    if (SymbolIndexPageCount >= IndexPagesAllocated) return 1;
    u32* page = reinterpret_cast<u32*>(AllocPage());
    if (page == nullptr) return 1;
    const u32 base = static_cast<u32>(SymbolIndexPageCount) * SymbolIndexPerPage;
    for (u32 i = 0; i < SymbolIndexPerPage; ++i) page[i] = base + i;
    IndexPages[SymbolIndexPageCount++] = page;
  }
  const NameKey key = KeyOf(name);
  const u32 bucket = key.bucket;
  const PoolHandle handle = PoolAdd(static_cast<u32>(std::strlen(name)) + 1, name);
  if (handle == 0) return 1;
  GlobalSymbol* symbol = SymbolAt(SymbolCount);
  symbol->address = address;
  symbol->aux = aux;
  symbol->entryHalfword = 0xCC;
  symbol->pad = key.tag;
  symbol->name = handle;
  symbol->next = 0;
  ++SymbolCount;
  if (ChainTails.size() != SymbolHashBuckets) ChainTails.assign(SymbolHashBuckets, 0);
  u32& tail = ChainTails[bucket];
  u32* link = SymbolHashBucket(bucket);
  if (*link != 0) {
    if (tail == 0 || tail >= SymbolCount || SymbolAt(tail - 1)->next != 0) tail = *link;
    while (SymbolAt(tail - 1)->next != 0) tail = SymbolAt(tail - 1)->next;
    link = &SymbolAt(tail - 1)->next;
  }
  *link = SymbolCount;
  tail = SymbolCount;
  SymbolIndexState = 1;
  return 0;
}

u32 FindSymbol(const char* name, int mode) {
  if (SymbolCount == 0 || HashPage == nullptr || name == nullptr) return 0;
  int u = 0;
  if (mode == 0) u = name[0] == '_' ? 2 : 0;
  if (mode == 2) u = 1;
  if (NoUnderscoreFlag) u = 1;
  const NameKey key = KeyOf(name);
  for (u32 i = *SymbolHashBucket(key.bucket); i != 0; i = SymbolAt(i - 1)->next) {
    const GlobalSymbol* symbol = SymbolAt(i - 1);
    if (symbol->pad == key.tag && Matches(SymbolName(symbol), name, mode, u)) return i;
  }
  return 0;
}

int LookupSymbolAddress(const char* name, u32* address) {
  const u32 i = FindSymbol(name, 0);
  if (i == 0) return 0;
  if (address) *address = SymbolAt(i - 1)->address;
  return 1;
}

int LookupCSymbolAddress(const char* name, u32* address) {
  if (NoUnderscoreFlag && name[0] == '_') ++name;
  return LookupSymbolAddress(name, address);
}

void SortSymbols() {
  if (ModulesPending) FinishModules();
  if (SymbolIndexState & 1) {
    CombSortIndex();
  } else if (!(SymbolIndexState == 256 && SymbolCount != 0)) {
    SymbolIndexState = 0;
    return;
  }
  SymbolIndexState = 0;
  ComputeBounds();
}

u32 FindSymbolByAddress(u32 address) {
  if (SymbolCount == 0 || address < LowestSymbolAddress || address > HighestSymbolAddress) return 0;
  return SearchIndex(address, SymbolCount);
}

u32 NextSymbolAddressAbove(u32 address) {
  if (SymbolCount == 0 || address >= HighestSymbolAddress) return 0xFFFFFFFFu;
  if (address < LowestSymbolAddress) return LowestSymbolAddress;
  u32 i = SearchIndex(address, SymbolCount);
  while (i < SymbolCount && AddressAt(i) <= address) ++i;
  return i < SymbolCount ? AddressAt(i) : 0xFFFFFFFFu;
}

const char* AddressToSymbolText(u32 address, int allowOffset) {
  LastSymbolTextAddress = 0;
  const u32 position = FindSymbolByAddress(address);
  if (position == 0) return nullptr;
  const GlobalSymbol* symbol = SymbolByAddressIndex(position - 1);
  if (symbol->address == address)
    FunctionEntryHalfword = symbol->entryHalfword;
  else if (!allowOffset)
    return nullptr;
  LastSymbolTextAddress = address;
  return FormatSymbolText(symbol->name, address - symbol->address, 0, address);
}

const char* FormatSymbolText(u32 nameHandle, u32 offset, int withLine, u32 address) {
  char name[kTextSize];
  NameText(nameHandle, name, sizeof name);
  return FormatSymbolName(name, offset, withLine, address);
}

const char* FormatSymbolName(const char* name, u32 offset, int withLine, u32 address) {
  return FormatSymbolNameLineAt(name, offset, withLine, address, address);
}

const char* FormatSymbolNameLineAt(const char* name, u32 offset, int withLine, u32 address, u32 lineAddress,
                                   u32 callLine) {
  // Every piece is bounded by the buffer; a long name is cut so that the
  // marker and the offset still fit.
  constexpr u32 kTail = 12;  // 0xFE, sign, eight digits, NUL and a spare
  const bool console = TextGoesToConsole();
  u32 n = 0;
  if (console) SymbolText[n++] = static_cast<char>(0xFF);
  if (withLine) {
    u32 line = 0;
    NearestLowerLine = NoNearestLine;
    // A caller's line (looked up at its call) is one of its own file: a
    // header's code inlined there does not stand in for it.
    if (lineAddress != address) {
      AddressToLineOfFileAt(lineAddress, address - offset, &line);
      if (callLine != 0 && NearestLowerLine != NoNearestLine) NearestLowerLine = callLine;
    } else {
      AddressToPcLine(lineAddress, &line);
    }
    if (NearestLowerLine != NoNearestLine) {
      char file[65];
      u32 k = 0;
      for (; LineFileName[k] && k + 1 < sizeof file; ++k) file[k] = LineFileName[k];
      file[k] = 0;
      n += static_cast<u32>(std::snprintf(SymbolText + n, kTextSize - n, "%-12s:%4u : %08lX ", file,
                                          static_cast<unsigned>(NearestLowerLine),
                                          static_cast<unsigned long>(address)));
    } else {
      n += static_cast<u32>(std::snprintf(SymbolText + n, kTextSize - n, "                  : %08lX ",
                                          static_cast<unsigned long>(address)));
    }
  }
  for (const char* p = name; *p && n + kTail < kTextSize; ++p) SymbolText[n++] = *p;
  if (console) SymbolText[n++] = static_cast<char>(0xFE);
  if (offset != 0) {
    // The sign of a frame offset; the magnitude in hex without leading 0s.
    const bool negative = static_cast<i32>(offset) < 0;
    std::snprintf(SymbolText + n, kTextSize - n, "%c%X", negative ? '-' : '+', negative ? 0u - offset : offset);
  } else {
    SymbolText[n] = 0;
  }
  return SymbolText;
}

int AddSymbolSorted(const char* name, u32 address, u32 aux) {
  if (AddGlobalSymbol(name, address, aux)) return 1;
  SymbolIndexState = 0;
  const u32 last = SymbolCount - 1;
  if (SymbolCount == 1) {
    LowestSymbolAddress = HighestSymbolAddress = address;
    return 0;
  }
  u32 position;
  if (address < LowestSymbolAddress) {
    position = 0;
    LowestSymbolAddress = address;
  } else if (address > HighestSymbolAddress) {
    HighestSymbolAddress = address;
    position = last;  // behind the last symbol that is not deleted
    while (position > 0 && AddressAt(position - 1) == 0xFFFFFFFFu) --position;
  } else {
    position = SearchIndex(address, last);
  }
  // The new symbol's entry stands at the end (the identity fill): move
  // the entries from position on up by one.
  for (u32 p = last; p > position; --p) *SymbolIndexSlot(p) = *SymbolIndexSlot(p - 1);
  *SymbolIndexSlot(position) = last;
  return 0;
}

int DeleteSymbol(const char* name) {
  const u32 found = FindSymbol(name, 2);
  if (found == 0) return 1;
  GlobalSymbol* symbol = SymbolAt(found - 1);
  symbol->address = 0xFFFFFFFFu;
  symbol->aux = 0xFFFFFFFFu;
  u8* prefix = PoolPtr(symbol->name);
  if (prefix) {
    u32 length = 0;
    u8* data = PoolEntry(prefix, &length);
    if (length) data[0] = 0;
  }
  u32 position = 0;
  while (position < SymbolCount && *SymbolIndexSlot(position) != found - 1) ++position;
  if (position < SymbolCount) {
    for (u32 p = position; p + 1 < SymbolCount; ++p) *SymbolIndexSlot(p) = *SymbolIndexSlot(p + 1);
    *SymbolIndexSlot(SymbolCount - 1) = found - 1;
    if (position == 0) LowestSymbolAddress = AddressAt(0);
  }
  return 0;
}
