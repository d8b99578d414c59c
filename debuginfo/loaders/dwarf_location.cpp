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
  OpConst4u = 0x0C, OpConst4s = 0x0D, OpConst8u = 0x0E, OpConst8s = 0x0F, OpConstu = 0x10, OpConsts = 0x11,
  OpMinus = 0x1C, OpPlus = 0x22, OpPlusUconst = 0x23, OpLit0 = 0x30, OpLit31 = 0x4F,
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
// Constants on the stack of a plain place at most.
constexpr u32 kConstantDepth = 8;

// The operations of one plain place (a whole expression's, or one piece's),
// taken one at a time: a register; a base register or the frame base plus
// an offset; or an address computed from constants alone (DW_OP_addr,
// the constants, DW_OP_plus_uconst, DW_OP_plus and DW_OP_minus). Any other
// operation, or one behind a register or base register, makes it no plain
// place: the expression is then computed whole when the variable is read.
class PlainPlace {
 public:
  // A data_member_location: the structure's address is on the stack (as 0).
  void StartAtBase() { Push(0); }
  bool Empty() const { return kind_ == DwarfLocationNone && depth_ == 0; }
  // Takes the operation op (its operands from the cursor): false when the
  // place is no plain one.
  bool Take(u8 op, DwarfCursor& c) {
    if (op == OpNop) return true;
    if (kind_ != DwarfLocationNone) return false;  // a register place ends the piece
    if (op >= OpReg0 && op <= OpReg31) return Set(DwarfLocation{DwarfLocationRegister, static_cast<u32>(op - OpReg0), 0});
    if (op >= OpBreg0 && op <= OpBreg31)
      return Set(DwarfLocation{DwarfLocationFrame, static_cast<u32>(ReadSleb128(c)), static_cast<u32>(op - OpBreg0) + 1});
    if (op >= OpLit0 && op <= OpLit31) return Push(op - OpLit0);
    switch (op) {
      case OpRegx: {
        const u32 reg = ReadUleb128(c);
        return reg < kRegisterCount && Set(DwarfLocation{DwarfLocationRegister, reg, 0});
      }
      case OpBregx: {
        const u32 reg = ReadUleb128(c);
        const i32 offset = ReadSleb128(c);
        return reg < kRegisterCount && Set(DwarfLocation{DwarfLocationFrame, static_cast<u32>(offset), reg + 1});
      }
      case OpFbreg: return Set(DwarfLocation{DwarfLocationFrame, static_cast<u32>(ReadSleb128(c)), 0});
      case OpAddr:
      case OpConst4u: return Push(ReadDwarfU32(c));
      case OpConst1u: return Push(ReadDwarfU8(c));
      case OpConst1s: return Push(static_cast<u64>(static_cast<int64_t>(static_cast<i8>(ReadDwarfU8(c)))));
      case OpConst2u: return Push(ReadDwarfU16(c));
      case OpConst2s: return Push(static_cast<u64>(static_cast<int64_t>(static_cast<i16>(ReadDwarfU16(c)))));
      case OpConst4s: return Push(static_cast<u64>(static_cast<int64_t>(static_cast<i32>(ReadDwarfU32(c)))));
      case OpConst8u:
      case OpConst8s: return Push(ReadDwarfU64(c));
      case OpConstu: return Push(ReadUleb128Wide(c));
      case OpConsts: return Push(static_cast<u64>(ReadSleb128Wide(c)));
      case OpPlusUconst: {
        const u64 n = ReadUleb128Wide(c);
        if (depth_ == 0) return false;
        stack_[depth_ - 1] += n;
        return true;
      }
      case OpPlus:
      case OpMinus: {
        if (depth_ < 2) return false;
        const u64 b = stack_[--depth_];
        stack_[depth_ - 1] = op == OpPlus ? stack_[depth_ - 1] + b : stack_[depth_ - 1] - b;
        return true;
      }
      default: return false;
    }
  }
  // The place the operations gave: false for none (an empty piece) or a
  // stack that does not end with one address.
  bool Place(DwarfLocation* out) const {
    if (kind_ != DwarfLocationNone) {
      *out = place_;
      return true;
    }
    if (depth_ != 1) return false;
    *out = DwarfLocation{DwarfLocationStatic, static_cast<u32>(stack_[0]), 0};
    return true;
  }
  // The top of the stack (a member's offset): false when it is empty or
  // the place is a register.
  bool Top(u32* value) const {
    if (kind_ != DwarfLocationNone || depth_ == 0) return false;
    *value = static_cast<u32>(stack_[depth_ - 1]);
    return true;
  }

 private:
  DwarfLocation place_{DwarfLocationNone, 0, 0};
  i16 kind_ = DwarfLocationNone;
  u64 stack_[kConstantDepth] = {};
  u32 depth_ = 0;

  bool Set(const DwarfLocation& l) {
    if (depth_ != 0) return false;  // a register after constants
    place_ = l;
    kind_ = l.kind;
    return true;
  }
  bool Push(u64 value) {
    if (depth_ == kConstantDepth) return false;
    stack_[depth_++] = value;
    return true;
  }
};

// The plain places: a whole expression of one plain place, or pieces of
// them (see below). 1 for anything else, which is computed instead.
int DecodePlainLocation(const u8* expression, u32 length, DwarfLocation* out) {
  DwarfCursor c = MakeDwarfCursor(expression, length);
  // The pieces: a value split over two registers (GCC's 8-byte values, a
  // structure of two words) keeps both; pieces in memory (a double in two
  // stack slots, or a slot and a register) keep their places.
  DwarfLocation pieces[kMaxDwarfPieces];
  u32 pieceSizes[kMaxDwarfPieces] = {};
  u32 pieceCount = 0;
  PlainPlace place;
  while (DwarfBytesLeft(c) > 0) {
    const u8 op = ReadDwarfU8(c);
    if (op == OpPiece) {
      const u32 size = ReadUleb128(c);
      if (c.bad || pieceCount == kMaxDwarfPieces || !place.Place(&pieces[pieceCount])) return 1;
      pieceSizes[pieceCount++] = size;
      place = PlainPlace{};
      continue;
    }
    if (!place.Take(op, c) || c.bad) return 1;
  }
  if (pieceCount == 0) return place.Place(out) ? 0 : 1;
  DwarfLocation l{DwarfLocationNone, 0, 0};
  if (!place.Empty()) {
    return 1;  // operations behind the last piece
  } else if (pieceCount == 2 && pieces[0].kind == DwarfLocationRegister && pieces[1].kind == DwarfLocationRegister &&
             pieceSizes[0] == 4 && pieceSizes[1] == 4) {
    // Two words in two registers.
    l = pieces[0];
    l.baseRegister = pieces[1].value + 1;
  } else if (pieceCount >= 2) {
    // Pieces of at most a word each, 8 bytes in all, each with a place. A
    // lone piece (which may describe less than the variable) is computed,
    // as are pieces optimised out.
    u32 total = 0;
    l = DwarfLocation{DwarfLocationPieces, 0, 0, pieceCount, {}};
    for (u32 i = 0; i < pieceCount; ++i) {
      const DwarfLocation& p = pieces[i];
      if (pieceSizes[i] == 0 || pieceSizes[i] > 4) return 1;
      total += pieceSizes[i];
      l.pieces[i] = DwarfPiece{p.kind, static_cast<u16>(pieceSizes[i]), p.value, p.baseRegister};
    }
    if (total > 8) return 1;
  } else {
    return 1;
  }
  *out = l;
  return 0;
}
}  // namespace

bool DecodeDwarf2MemberOffset(const u8* expression, u32 length, u32* offset) {
  if (length == 0) return false;
  DwarfCursor c = MakeDwarfCursor(expression, length);
  PlainPlace place;
  place.StartAtBase();
  while (DwarfBytesLeft(c) > 0)
    if (!place.Take(ReadDwarfU8(c), c) || c.bad) return false;
  return place.Top(offset);
}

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
