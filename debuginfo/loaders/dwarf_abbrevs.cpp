// Decoding ".debug_abbrev" into a direct code table per unit.
#include "debuginfo/loaders/dwarf_abbrevs.h"

#include <vector>

#include "debuginfo/loaders/dwarf_cursor.h"

namespace {
// One table is held at a time, shared by all callers: index first, then look up. Pointers handed
// out last until another table is indexed or this one is released.
std::vector<DwarfAbbrev> Abbrevs;          // by code
std::vector<DwarfAttributeSpec> Specs;     // every abbreviation's pairs in turn
u32 IndexedOffset = 0xFFFFFFFF;            // the table held now
const u8* IndexedSection = nullptr;
}  // namespace

int IndexDwarf2Abbrevs(const u8* section, u32 size, u32 offset, bool stopAtDescendingCode) {
  if (section == IndexedSection && offset == IndexedOffset) return 0;  // units share tables
  Abbrevs.clear();
  Specs.clear();
  // Forgetting the key before decoding means a table that fails halfway is never taken for a
  // finished one.
  IndexedOffset = 0xFFFFFFFF;
  DwarfCursor c = MakeDwarfCursor(section, size, offset);
  if (c.bad) return 2;
  u32 previous = 0;
  while (DwarfBytesLeft(c) > 0) {
    const u32 code = ReadUleb128(c);
    if (c.bad) return 2;
    if (code == 0) break;
    if (code >= kMaxAbbrevCode) return 2;
    // With codes 1, 2, 3, 1 the second 1 ends the table.
    if (stopAtDescendingCode && code <= previous) break;  // the next unit's table
    previous = code;
    const u32 tag = ReadUleb128(c);
    const u8 children = ReadDwarfU8(c);
    if (c.bad) return 2;
    // Tag 0 marks an empty slot, so a real tag of 0 is stored as 0xFFFFFFFF.
    DwarfAbbrev a{tag == 0 ? 0xFFFFFFFF : tag, children != 0, static_cast<u32>(Specs.size()), 0};
    for (;;) {
      const u32 attribute = ReadUleb128(c);
      const u32 form = ReadUleb128(c);
      if (c.bad) return 2;
      // Only a pair with both halves zero ends the list.
      if (attribute == 0 && form == 0) break;
      Specs.push_back(DwarfAttributeSpec{attribute, form});
      ++a.specCount;
    }
    // Codes 1 and 5 alone give six slots, those between staying undefined.
    if (code >= Abbrevs.size()) Abbrevs.resize(code + 1, DwarfAbbrev{0, false, 0, 0});
    if (Abbrevs[code].tag == 0) Abbrevs[code] = a;  // a repeated code keeps its first meaning
  }
  IndexedSection = section;
  IndexedOffset = offset;
  return 0;
}

const DwarfAbbrev* FindDwarf2Abbrev(u32 code) {
  if (code >= Abbrevs.size() || Abbrevs[code].tag == 0) return nullptr;
  return &Abbrevs[code];
}

const DwarfAttributeSpec* Dwarf2AbbrevSpecs(const DwarfAbbrev& abbrev) { return Specs.data() + abbrev.firstPair; }

// Swapping with empty vectors gives the memory back, which clear would not. Resetting the key
// stops a later section at the same address from matching.
void ReleaseDwarf2Abbrevs() {
  std::vector<DwarfAbbrev>().swap(Abbrevs);
  std::vector<DwarfAttributeSpec>().swap(Specs);
  IndexedOffset = 0xFFFFFFFF;
  IndexedSection = nullptr;
}
