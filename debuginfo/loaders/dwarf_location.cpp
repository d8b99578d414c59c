// Location expressions, location lists and frame bases of DWARF 2.
#include "debuginfo/loaders/dwarf_location.h"

#include <algorithm>
#include <vector>

#include "debuginfo/loaders/dwarf_cursor.h"
#include "debuginfo/loaders/dwarf_expression.h"
#include "debuginfo/loaders/dwarf_sections.h"

namespace {
// Entries of one list looked at when choosing its base.
constexpr u32 kListEntryLimit = 4096;

enum : u8 {
  OpAddr = 0x03, OpConst1u = 0x08, OpConst1s = 0x09, OpConst2u = 0x0A, OpConst2s = 0x0B,
  OpConst4u = 0x0C, OpConst4s = 0x0D, OpConstu = 0x10, OpConsts = 0x11, OpPlusUconst = 0x23,
  OpReg0 = 0x50, OpReg31 = 0x6F, OpBreg0 = 0x70, OpBreg31 = 0x8F, OpRegx = 0x90, OpFbreg = 0x91,
  OpBregx = 0x92, OpPiece = 0x93, OpNop = 0x96,
};
constexpr u32 kRegisterCount = 32;

struct FrameBaseEntry {
  u32 lowPc, highPc, unitBase;
  DwarfLocation frameBase;
};
std::vector<FrameBaseEntry> FrameBases;
}  // namespace

namespace {
// The plain places: an address, a register or two, a register or the frame
// base plus an offset, pieces of these. 1 for anything else.
int DecodePlainLocation(const u8* expression, u32 length, DwarfLocation* out) {
  DwarfCursor c = MakeDwarfCursor(expression, length);
  DwarfLocation l{DwarfLocationNone, 0, 0};
  // The pieces before the current one: a value split over two registers
  // (GCC's 8-byte values, a structure of two words) keeps both; pieces in
  // memory (a double in two stack slots, or a slot and a register) keep
  // their places.
  DwarfLocation pieces[kMaxDwarfPieces];
  u32 pieceSizes[kMaxDwarfPieces] = {};
  u32 pieceCount = 0;
  while (DwarfBytesLeft(c) > 0) {
    const u8 op = ReadDwarfU8(c);
    if (op >= OpReg0 && op <= OpReg31) {
      l = DwarfLocation{DwarfLocationRegister, static_cast<u32>(op - OpReg0), 0};
    } else if (op >= OpBreg0 && op <= OpBreg31) {
      l = DwarfLocation{DwarfLocationFrame, static_cast<u32>(ReadSleb128(c)), static_cast<u32>(op - OpBreg0) + 1};
    } else {
      switch (op) {
        case OpAddr: l = DwarfLocation{DwarfLocationStatic, ReadDwarfU32(c), 0}; break;
        case OpConst1u: l = DwarfLocation{DwarfLocationFrame, ReadDwarfU8(c), 0}; break;
        case OpConst1s: l = DwarfLocation{DwarfLocationFrame, static_cast<u32>(static_cast<i8>(ReadDwarfU8(c))), 0}; break;
        case OpConst2u: l = DwarfLocation{DwarfLocationFrame, ReadDwarfU16(c), 0}; break;
        case OpConst2s: l = DwarfLocation{DwarfLocationFrame, static_cast<u32>(static_cast<i16>(ReadDwarfU16(c))), 0}; break;
        case OpConst4u:
        case OpConst4s: l = DwarfLocation{DwarfLocationFrame, ReadDwarfU32(c), 0}; break;
        case OpConstu:
        case OpPlusUconst: l = DwarfLocation{DwarfLocationFrame, ReadUleb128(c), 0}; break;
        case OpConsts: l = DwarfLocation{DwarfLocationFrame, static_cast<u32>(ReadSleb128(c)), 0}; break;
        case OpRegx: {
          const u32 reg = ReadUleb128(c);
          if (reg >= kRegisterCount) return 1;
          l = DwarfLocation{DwarfLocationRegister, reg, 0};
          break;
        }
        case OpBregx: {
          const u32 reg = ReadUleb128(c);
          const i32 offset = ReadSleb128(c);
          if (reg >= kRegisterCount) return 1;
          l = DwarfLocation{DwarfLocationFrame, static_cast<u32>(offset), reg + 1};
          break;
        }
        case OpFbreg: l = DwarfLocation{DwarfLocationFrame, static_cast<u32>(ReadSleb128(c)), 0}; break;
        case OpPiece: {
          const u32 size = ReadUleb128(c);
          if (pieceCount == kMaxDwarfPieces) return 1;
          pieces[pieceCount] = l;
          pieceSizes[pieceCount++] = size;
          l = DwarfLocation{DwarfLocationNone, 0, 0};
          break;
        }
        case OpNop: break;
        default: return 1;  // an operation this reader does not evaluate
      }
    }
    if (c.bad) return 1;
  }
  if (pieceCount == 1 && l.kind == DwarfLocationNone) {
    l = pieces[0];  // one piece names the whole place
  } else if (pieceCount == 2 && l.kind == DwarfLocationNone && pieces[0].kind == DwarfLocationRegister &&
             pieces[1].kind == DwarfLocationRegister && pieceSizes[0] == 4 && pieceSizes[1] == 4) {
    // Two words in two registers.
    l = pieces[0];
    l.baseRegister = pieces[1].value + 1;
  } else if (pieceCount >= 2 && l.kind == DwarfLocationNone) {
    // Pieces of at most a word each, 8 bytes in all, each with a place; a
    // piece optimised out leaves the value without one.
    u32 total = 0;
    l = DwarfLocation{DwarfLocationPieces, 0, 0, pieceCount, {}};
    for (u32 i = 0; i < pieceCount; ++i) {
      const DwarfLocation& p = pieces[i];
      if (p.kind != DwarfLocationRegister && p.kind != DwarfLocationFrame && p.kind != DwarfLocationStatic) return 1;
      if (p.kind == DwarfLocationRegister && p.baseRegister != 0) return 1;
      if (pieceSizes[i] == 0 || pieceSizes[i] > 4) return 1;
      total += pieceSizes[i];
      l.pieces[i] = DwarfPiece{p.kind, static_cast<u16>(pieceSizes[i]), p.value, p.baseRegister};
    }
    if (total > 8) return 1;
  } else if (pieceCount != 0) {
    return 1;
  }
  if (l.kind == DwarfLocationNone) return 1;
  *out = l;
  return 0;
}
}  // namespace

int DecodeDwarf2Location(const u8* expression, u32 length, DwarfLocation* out) {
  if (DecodePlainLocation(expression, length, out) == 0) return 0;
  u32 count = 0;
  const int r = TranslateDwarfExpression(expression, length, false, nullptr, &count);
  if (r != DwarfExpressionOk) return r;
  *out = DwarfLocation{DwarfLocationComputed, 0, 0};
  out->expression = expression;
  out->expressionLength = length;
  return 0;
}

int Dwarf2LocationAt(u32 listOffset, u32 unitBase, u32 pc, DwarfLocation* out) {
  const std::vector<u8>& loc = Dwarf2Sections.loc;
  DwarfCursor c = MakeDwarfCursor(loc.data(), static_cast<u32>(loc.size()), listOffset);
  u32 base = unitBase;
  while (!c.bad) {
    const u32 begin = ReadDwarfU32(c);
    const u32 end = ReadDwarfU32(c);
    if (c.bad) return 1;
    if (begin == 0 && end == 0) return 1;  // the end of the list
    if (begin == 0xFFFFFFFF) {             // a base address selection
      base = end;
      continue;
    }
    const u16 length = ReadDwarfU16(c);
    const u8* expression = TakeDwarfBytes(c, length);
    if (expression == nullptr) return 1;
    if (pc >= base + begin && pc < base + end) return DecodeDwarf2Location(expression, length, out);
  }
  return 1;
}

u32 Dwarf2ListBase(u32 listOffset, u32 unitBase, u32 ownerLow, u32 ownerHigh, bool preferAbsolute) {
  if (ownerHigh <= ownerLow || unitBase == 0) return unitBase;
  const std::vector<u8>& loc = Dwarf2Sections.loc;
  DwarfCursor c = MakeDwarfCursor(loc.data(), static_cast<u32>(loc.size()), listOffset);
  const auto inside = [&](u32 low, u32 high) { return low >= ownerLow && low < ownerHigh && high <= ownerHigh; };
  bool relative = true, absolute = true;
  for (u32 entries = 0; entries < kListEntryLimit && (relative || absolute); ++entries) {
    const u32 begin = ReadDwarfU32(c);
    const u32 end = ReadDwarfU32(c);
    if (c.bad || (begin == 0 && end == 0)) break;
    if (begin == 0xFFFFFFFFu) return unitBase;  // the list chooses its own base
    SkipDwarfBytes(c, ReadDwarfU16(c));
    if (end <= begin) continue;
    relative = relative && inside(unitBase + begin, unitBase + end);
    absolute = absolute && inside(begin, end);
  }
  if (relative && absolute) return preferAbsolute ? 0 : unitBase;
  return absolute ? 0 : unitBase;
}

void AddDwarf2FrameBase(u32 lowPc, u32 highPc, u32 unitBase, const DwarfLocation& frameBase, bool preferAbsolute) {
  if (frameBase.kind == DwarfLocationNone || highPc <= lowPc) return;
  if (frameBase.kind == DwarfLocationList)
    unitBase = Dwarf2ListBase(frameBase.value, unitBase, lowPc, highPc, preferAbsolute);
  FrameBases.push_back(FrameBaseEntry{lowPc, highPc, unitBase, frameBase});
}

void ClearDwarf2FrameBases() { std::vector<FrameBaseEntry>().swap(FrameBases); }

void SortDwarf2FrameBases() {
  std::sort(FrameBases.begin(), FrameBases.end(),
            [](const FrameBaseEntry& a, const FrameBaseEntry& b) { return a.lowPc < b.lowPc; });
}

namespace {
// Resolves a list to its entry at pc; places that are not lists pass.
int ChooseEntry(const DwarfLocation& location, u32 unitBase, u32 pc, DwarfLocation* out) {
  if (location.kind != DwarfLocationList) {
    *out = location;
    return 0;
  }
  return Dwarf2LocationAt(location.value, unitBase, pc, out);
}
}  // namespace

int Dwarf2FrameBaseAt(u32 pc, const u32* registers, u32* value) {
  // The innermost function: the last one starting at or below the PC that
  // still covers it (nested entries follow their parents).
  auto it = std::upper_bound(FrameBases.begin(), FrameBases.end(), pc,
                             [](u32 a, const FrameBaseEntry& e) { return a < e.lowPc; });
  while (it != FrameBases.begin()) {
    --it;
    if (pc >= it->highPc) continue;
    DwarfLocation l;
    if (ChooseEntry(it->frameBase, it->unitBase, pc, &l) != 0) return 1;
    if (l.kind == DwarfLocationRegister) {
      *value = registers[l.value];
      return 0;
    }
    if (l.kind == DwarfLocationFrame && l.baseRegister != 0) {
      *value = registers[l.baseRegister - 1] + l.value;
      return 0;
    }
    return 1;
  }
  return 1;
}

int Dwarf2PlaceAt(const DwarfLocation& location, u32 unitBase, u32 pc, DwarfLocation* out) {
  return ChooseEntry(location, unitBase, pc, out);
}
