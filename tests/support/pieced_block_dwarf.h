// A DWARF 2 unit whose function holds a block in pieces (DW_AT_ranges with
// a given number of stretches) and variables that share one location list
// of a given number of entries, as the sections the DWARF reader reads:
// for the tests of how such variables are placed and for the load bench.
// Code from 0x1000: piece i is [0x1000 + 16i, +8); list entry j gives
// [0x1000 + 4j, +4) register 6 + (j % 4).
#pragma once
#include <string>
#include <vector>

#include "debuginfo/loaders/dwarf_sections.h"

namespace piecedblock {

constexpr u32 kBase = 0x1000;

inline void Put32(std::vector<u8>& v, u32 x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(x >> (8 * i)));
}
inline void PutText(std::vector<u8>& v, const std::string& s) {
  v.insert(v.end(), s.begin(), s.end());
  v.push_back(0);
}

inline Dwarf2SectionData Sections(u32 pieces, u32 listEntries, u32 variables) {
  Dwarf2SectionData s;
  // 1 compile unit, 2 subprogram, 3 lexical block with ranges (each with
  // children), 4 variable (name, type ref4, location data4), 5 base type.
  s.abbrev = {1, 0x11, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0, 0,
              2, 0x2E, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0, 0,
              3, 0x0B, 1, 0x55, 0x06, 0, 0,
              4, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x02, 0x06, 0, 0,
              5, 0x24, 0, 0x3E, 0x0B, 0x0B, 0x0B, 0x03, 0x08, 0, 0,
              0};
  const u32 span = 16 * pieces > 4 * listEntries ? 16 * pieces : 4 * listEntries;
  std::vector<u8> e;
  e.push_back(1);
  PutText(e, "p.c");
  Put32(e, kBase);
  Put32(e, kBase + span);
  const u32 typeOffset = 11 + static_cast<u32>(e.size());
  e.insert(e.end(), {5, 5, 4});
  PutText(e, "int");
  e.push_back(2);
  PutText(e, "f");
  Put32(e, kBase);
  Put32(e, kBase + span);
  e.push_back(3);
  Put32(e, 0);  // the block's ranges
  for (u32 v = 0; v < variables; ++v) {
    e.push_back(4);
    PutText(e, "v" + std::to_string(v));
    Put32(e, typeOffset);
    Put32(e, 0);  // the shared list
  }
  e.insert(e.end(), {0, 0, 0});
  s.info = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 4};
  s.info.insert(s.info.end(), e.begin(), e.end());
  const u32 length = static_cast<u32>(s.info.size()) - 4;
  for (int i = 0; i < 4; ++i) s.info[static_cast<size_t>(i)] = static_cast<u8>(length >> (8 * i));
  for (u32 i = 0; i < pieces; ++i) {
    Put32(s.ranges, 16 * i);
    Put32(s.ranges, 16 * i + 8);
  }
  Put32(s.ranges, 0);
  Put32(s.ranges, 0);
  for (u32 j = 0; j < listEntries; ++j) {
    Put32(s.loc, 4 * j);
    Put32(s.loc, 4 * j + 4);
    s.loc.insert(s.loc.end(), {1, 0, static_cast<u8>(0x56 + j % 4)});  // DW_OP_reg6 + j % 4
  }
  Put32(s.loc, 0);
  Put32(s.loc, 0);
  return s;
}

}  // namespace piecedblock
