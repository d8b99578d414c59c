// Location expressions split by DW_OP_piece: two registers, registers and
// memory; the splits that are no plain places are computed when read, and
// only a piece whose operand runs past the block is a format error.
#include <gtest/gtest.h>

#include <vector>

#include "debuginfo/loaders/dwarf_location.h"

namespace {
struct PieceCase {
  const char* what;
  std::vector<u8> expression;
  int result;  // 0 placed, 2 a format error
  i16 kind;
  std::vector<DwarfPiece> pieces;  // DwarfLocationPieces
};

constexpr u8 kPiece = 0x93, kFbreg = 0x91, kAddr = 0x03, kPlusUconst = 0x23, kConst4u = 0x0C, kConstu = 0x10,
             kPlus = 0x22, kMinus = 0x1C, kLit = 0x30, kNop = 0x96;
constexpr u8 Reg(int n) { return static_cast<u8>(0x50 + n); }

TEST(DwarfLocation, PiecesInRegistersAndMemory) {
  const PieceCase cases[] = {
      {"a double in two stack slots", {kFbreg, 0xA0, 0x7F, kPiece, 4, kFbreg, 0x9C, 0x7F, kPiece, 4}, 0,
       DwarfLocationPieces, {{DwarfLocationFrame, 4, static_cast<u32>(-96), 0}, {DwarfLocationFrame, 4, static_cast<u32>(-100), 0}}},
      {"a register and a stack slot", {Reg(10), kPiece, 4, kFbreg, 0xB0, 0x7F, kPiece, 4}, 0, DwarfLocationPieces,
       {{DwarfLocationRegister, 4, 10, 0}, {DwarfLocationFrame, 4, static_cast<u32>(-80), 0}}},
      {"halves at an address and in a register", {kAddr, 0x00, 0x80, 0xFF, 0x00, kPiece, 2, Reg(5), kPiece, 2}, 0,
       DwarfLocationPieces, {{DwarfLocationStatic, 2, 0xFF8000, 0}, {DwarfLocationRegister, 2, 5, 0}}},
      {"two registers keep the register form", {Reg(6), kPiece, 4, Reg(7), kPiece, 4}, 0, DwarfLocationRegister, {}},
      {"a lone piece (which may describe less than the variable)", {kFbreg, 0x78, kPiece, 8}, 0,
       DwarfLocationComputed, {}},
      {"a piece at an address plus an offset", {kAddr, 0x00, 0x81, 0xFF, 0x00, kPlusUconst, 2, kPiece, 2, Reg(5), kPiece, 2},
       0, DwarfLocationPieces, {{DwarfLocationStatic, 2, 0xFF8102, 0}, {DwarfLocationRegister, 2, 5, 0}}},
      {"a piece optimised out", {kFbreg, 0x78, kPiece, 4, kPiece, 4}, 0, DwarfLocationComputed, {}},
      {"more than 8 bytes", {Reg(1), kPiece, 4, Reg(2), kPiece, 4, kFbreg, 0x78, kPiece, 4}, 0, DwarfLocationComputed, {}},
      {"a piece wider than a word", {kFbreg, 0x78, kPiece, 8, Reg(3), kPiece, 4}, 0, DwarfLocationComputed, {}},
      {"a piece size cut short", {kFbreg, 0x78, kPiece, 4, Reg(3), kPiece}, 2, 0, {}},
  };
  for (const PieceCase& c : cases) {
    DwarfLocation l{};
    const int r = DecodeDwarf2Location(c.expression.data(), static_cast<u32>(c.expression.size()), &l);
    EXPECT_EQ(c.result, r) << c.what;
    if (r != 0 || c.result != 0) continue;
    EXPECT_EQ(c.kind, l.kind) << c.what;
    if (c.kind != DwarfLocationPieces) continue;
    ASSERT_EQ(c.pieces.size(), l.pieceCount) << c.what;
    for (u32 i = 0; i < l.pieceCount; ++i) {
      EXPECT_EQ(c.pieces[i].kind, l.pieces[i].kind) << c.what << " " << i;
      EXPECT_EQ(c.pieces[i].size, l.pieces[i].size) << c.what << " " << i;
      EXPECT_EQ(c.pieces[i].value, l.pieces[i].value) << c.what << " " << i;
    }
  }
  // The register form names the second word's register.
  const std::vector<u8> pair{Reg(6), kPiece, 4, Reg(7), kPiece, 4};
  DwarfLocation l{};
  ASSERT_EQ(0, DecodeDwarf2Location(pair.data(), static_cast<u32>(pair.size()), &l));
  EXPECT_EQ(6u, l.value);
  EXPECT_EQ(8u, l.baseRegister);
}

// An expression is a plain place only as a whole: a register, a base
// register or the frame base plus an offset, or an address computed from
// constants alone. Anything else is computed when the variable is read,
// never cut to its last operation.
TEST(DwarfLocation, APlaceIsTheWholeExpressions) {
  const struct {
    const char* what;
    std::vector<u8> expression;
    i16 kind;
    u32 value = 0;
    u32 baseRegister = 0;
  } cases[] = {
      {"an address", {kAddr, 0x00, 0x81, 0xFF, 0x00}, DwarfLocationStatic, 0xFF8100},
      {"an address plus an offset", {kAddr, 0x00, 0x81, 0xFF, 0x00, kPlusUconst, 4}, DwarfLocationStatic, 0xFF8104},
      {"a constant address", {kConst4u, 0x00, 0x81, 0xFF, 0x00}, DwarfLocationStatic, 0xFF8100},
      {"constants added and taken", {kConstu, 0x80, 0x02, kLit + 8, kPlus, kLit + 3, kMinus, kNop}, DwarfLocationStatic,
       0x105},
      {"a register", {Reg(7), kNop}, DwarfLocationRegister, 7},
      {"the frame base plus an offset", {kFbreg, 0x7C}, DwarfLocationFrame, static_cast<u32>(-4)},
      {"a base register plus an offset", {0x73, 0x08}, DwarfLocationFrame, 8, 4},
      {"the frame base plus two offsets", {kFbreg, 0x7C, kPlusUconst, 4}, DwarfLocationComputed},
      {"an offset alone", {kPlusUconst, 4}, DwarfLocationComputed},
      {"a register behind an address", {kAddr, 0x00, 0x81, 0xFF, 0x00, Reg(6)}, DwarfLocationComputed},
      {"two constants", {kLit + 1, kLit + 2}, DwarfLocationComputed},
      {"a constant of ten bytes as the value",
       {0x11, 0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F, 0x9F}, DwarfLocationComputed},
  };
  for (const auto& c : cases) {
    DwarfLocation l{};
    ASSERT_EQ(0, DecodeDwarf2Location(c.expression.data(), static_cast<u32>(c.expression.size()), &l)) << c.what;
    EXPECT_EQ(c.kind, l.kind) << c.what;
    if (c.kind == DwarfLocationComputed) continue;
    EXPECT_EQ(c.value, l.value) << c.what;
    EXPECT_EQ(c.baseRegister, l.baseRegister) << c.what;
  }
}

// A member's data_member_location counts from the structure's address:
// DW_OP_plus_uconst, or constants added to it (one alone is the offset).
TEST(DwarfLocation, MemberOffsetsCountFromTheStructure) {
  const struct {
    std::vector<u8> expression;
    bool found;
    u32 offset;
  } cases[] = {
      {{kPlusUconst, 12}, true, 12},
      {{kConstu, 12}, true, 12},
      {{kConstu, 12, kPlus}, true, 12},
      {{}, false, 0},
      {{Reg(6)}, false, 0},
      {{kPlusUconst}, false, 0},
  };
  for (const auto& c : cases) {
    u32 offset = 0;
    EXPECT_EQ(c.found, DecodeDwarf2MemberOffset(c.expression.data(), static_cast<u32>(c.expression.size()), &offset))
        << c.expression.size();
    if (c.found) {
      EXPECT_EQ(c.offset, offset);
    }
  }
}

}  // namespace
