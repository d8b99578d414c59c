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

constexpr u8 kPiece = 0x93, kFbreg = 0x91, kAddr = 0x03;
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
      {"one piece is the whole place", {kFbreg, 0x78, kPiece, 8}, 0, DwarfLocationFrame, {}},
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

}  // namespace
