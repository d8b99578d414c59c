// Arithmetic, logic, shift, multiply, divide and data-movement instructions:
// results and PSW flags at their edge values.
#include "cpu_test_util.h"

namespace {

using namespace cputest;

// Runs single instructions through RunCases and compares registers and flags with fixed
// expectations. A row holds a name, the instruction's halfwords, the registers set beforehand and
// those expected afterwards, keyed by register number or by names such as PSW and PC. In the
// two-operand rows r6 is mostly the source and r7 the second operand and destination, while r8
// takes a third operand's result. The constants are PSW bits, so an expected PSW is the OR of the
// flags that must be set.
constexpr uint32_t Z = 0x01, S = 0x02, OV = 0x04, CY = 0x08, SAT = 0x10;

// Signed and unsigned limits are probed apart: 0x7FFFFFFF + 1 sets OV without CY, 0xFFFFFFFF + 1
// sets CY without OV. For subtraction CY means borrow, as in 0 - 1.
TEST(CpuArith, AddSubtractCompareFlags) {
  // Operand order matters: sub takes r6 from r7, subr takes r7 from r6, so 5 - 7 gives 0xFFFFFFFE
  // with a borrow. Plain arithmetic rewrites Z but leaves SAT as it was.
  RunCases({
      {"add signed overflow", {0x39C6}, {{6, 1}, {7, 0x7FFFFFFF}}, {{7, 0x80000000}, {PSW, S | OV}}},
      {"add carry to zero", {0x39C6}, {{6, 1}, {7, 0xFFFFFFFF}}, {{7, 0}, {PSW, Z | CY}}},
      {"add both minimum", {0x39C6}, {{6, 0x80000000}, {7, 0x80000000}}, {{7, 0}, {PSW, Z | OV | CY}}},
      {"add keeps SAT", {0x39C6}, {{6, 2}, {7, 3}, {PSW, SAT | Z}}, {{7, 5}, {PSW, SAT}}},
      {"sub borrow", {0x39A6}, {{6, 1}, {7, 0}}, {{7, 0xFFFFFFFF}, {PSW, S | CY}}},
      {"sub overflow", {0x39A6}, {{6, 1}, {7, 0x80000000}}, {{7, 0x7FFFFFFF}, {PSW, OV}}},
      {"subr reversed", {0x3986}, {{6, 5}, {7, 7}}, {{7, 0xFFFFFFFE}, {PSW, S | CY}}},
      {"cmp equal", {0x39E6}, {{6, 3}, {7, 3}}, {{7, 3}, {PSW, Z}}},
      {"cmp -1 with 1", {0x39E6}, {{6, 1}, {7, 0xFFFFFFFF}}, {{7, 0xFFFFFFFF}, {PSW, S}}},
      {"cmp imm5 -16", {0x3A70}, {{7, 0xFFFFFFF0}}, {{PSW, Z}}},
      {"add imm5 -1", {0x3A5F}, {{7, 0}}, {{7, 0xFFFFFFFF}, {PSW, S}}},
      {"addi -1", {0x3E06, 0xFFFF}, {{6, 0}}, {{7, 0xFFFFFFFF}, {PSW, S}}},
      {"addi carry", {0x3E06, 0xFFFF}, {{6, 1}}, {{7, 0}, {PSW, Z | CY}}},
      {"add to r0 is discarded", {0x01C6}, {{6, 5}}, {{0, 0}, {PSW, 0}}},
  });
}

// On overflow the result is clamped to the limit on the side of the true result. S follows the
// clamped value, while CY still comes from the raw operation: 0x80000000 + 0xFFFFFFFF carries,
// stays at 0x80000000 and sets S, OV, CY and SAT.
TEST(CpuArith, SaturatingOperations) {
  // SAT is sticky: an addition that stays in range, 1 + 2, must not clear a SAT set earlier.
  RunCases({
      {"satadd positive limit", {0x38C6}, {{6, 1}, {7, 0x7FFFFFFF}}, {{7, 0x7FFFFFFF}, {PSW, OV | SAT}}},
      {"satadd negative limit", {0x38C6}, {{6, 0xFFFFFFFF}, {7, 0x80000000}},
       {{7, 0x80000000}, {PSW, S | OV | CY | SAT}}},
      {"satadd in range keeps SAT", {0x38C6}, {{6, 2}, {7, 1}, {PSW, SAT}}, {{7, 3}, {PSW, SAT}}},
      {"satsub negative limit", {0x38A6}, {{6, 1}, {7, 0x80000000}}, {{7, 0x80000000}, {PSW, S | OV | SAT}}},
      {"satsubr positive limit", {0x3886}, {{6, 0x7FFFFFFF}, {7, 0xFFFFFFFF}},
       {{7, 0x7FFFFFFF}, {PSW, OV | CY | SAT}}},
      {"satadd imm5 -3", {0x3A3D}, {{7, 0x80000001}}, {{7, 0x80000000}, {PSW, S | OV | CY | SAT}}},
      {"satsubi 5", {0x3E66, 0x0005}, {{6, 0x80000002}}, {{7, 0x80000000}, {PSW, S | OV | SAT}}},
      {"satsubi no overflow", {0x3E66, 0x0005}, {{6, 5}}, {{7, 0}, {PSW, Z}}},
  });
}

// Logic operations clear OV and keep CY. Shifts put the last bit shifted out into CY: 0xFFFFFF08
// shifted right by 4 loses bit 3 last, which is 1, so CY is set.
TEST(CpuArith, LogicAndShifts) {
  // A register count of 32 acts as 0: the value stays, yet a CY set before is cleared.
  RunCases({
      {"and keeps CY, clears OV", {0x3946}, {{6, 0x0F0F}, {7, 0xF0F0}, {PSW, OV | CY}}, {{7, 0}, {PSW, Z | CY}}},
      {"or", {0x3906}, {{6, 1}, {7, 0x80000000}}, {{7, 0x80000001}, {PSW, S}}},
      {"xor", {0x3926}, {{6, 0x1234}, {7, 0x1234}}, {{7, 0}, {PSW, Z}}},
      {"not", {0x3826}, {{6, 0}}, {{7, 0xFFFFFFFF}, {PSW, S}}},
      {"tst leaves reg2", {0x3966}, {{6, 0x80000000}, {7, 0x80000000}}, {{7, 0x80000000}, {PSW, S}}},
      {"andi zero-extends", {0x3EC6, 0x8000}, {{6, 0xFFFFFFFF}}, {{7, 0x8000}, {PSW, 0}}},
      {"ori", {0x3E86, 0x8000}, {{6, 0x80000000}}, {{7, 0x80008000}, {PSW, S}}},
      {"xori", {0x3EA6, 0xFFFF}, {{6, 0xFFFF}}, {{7, 0}, {PSW, Z}}},
      {"shl reg carry", {0x3FE6, 0x00C0}, {{6, 1}, {7, 0x80000001}}, {{7, 2}, {PSW, CY}}},
      {"shl count taken mod 32", {0x3FE6, 0x00C0}, {{6, 32}, {7, 0x80000000}, {PSW, CY}},
       {{7, 0x80000000}, {PSW, S}}},
      {"shr reg carry", {0x3FE6, 0x0080}, {{6, 1}, {7, 0x80000001}}, {{7, 0x40000000}, {PSW, CY}}},
      {"sar reg 31", {0x3FE6, 0x00A0}, {{6, 31}, {7, 0x80000000}}, {{7, 0xFFFFFFFF}, {PSW, S}}},
      {"shl imm 1", {0x3AC1}, {{7, 0x40000000}}, {{7, 0x80000000}, {PSW, S}}},
      {"shr imm 31", {0x3A9F}, {{7, 0x80000000}, {PSW, OV}}, {{7, 1}, {PSW, 0}}},
      {"sar imm 4 carry", {0x3AA4}, {{7, 0xFFFFFF08}}, {{7, 0xFFFFFFF0}, {PSW, S | CY}}},
  });
}

// The halfword multiplies use the signed low halves and leave the PSW alone: 0x8000 times 0xFFFF
// is -32768 times -1, or 0x8000. The long forms put the low word in r7 and the high word in r8.
TEST(CpuArith, MultiplyAndDivide) {
  // Signed division truncates toward zero and the remainder takes the dividend's sign: -7 / 2
  // gives -3 and -1. Dividing by zero sets OV and leaves the operands, and 0x80000000 / -1 returns
  // the dividend with OV. When both results name one register, the quotient must be written first:
  // 10 / 3 leaves 1.
  RunCases({
      {"mulh halfwords signed", {0x38E6}, {{6, 0x00038000}, {7, 0x0001FFFF}, {PSW, 0x0F}},
       {{7, 0x8000}, {PSW, 0x0F}}},
      {"mulh imm5 -2", {0x3AFE}, {{7, 0x00007FFF}}, {{7, 0xFFFF0002}}},
      {"mulhi -32768", {0x3EE6, 0x8000}, {{6, 0xFFFF8000}}, {{7, 0x40000000}}},
      // The upper word: the GNU simulator loses a carry here; these are exact.
      {"mul max squared", {0x3FE6, 0x4220}, {{6, 0x7FFFFFFF}, {7, 0x7FFFFFFF}}, {{7, 1}, {8, 0x3FFFFFFF}}},
      {"mul negative", {0x3FE6, 0x4220}, {{6, 3}, {7, 0xFFFFFFFE}}, {{7, 0xFFFFFFFA}, {8, 0xFFFFFFFF}}},
      {"mulu max squared", {0x3FE6, 0x4222}, {{6, 0xFFFFFFFF}, {7, 0xFFFFFFFF}},
       {{7, 1}, {8, 0xFFFFFFFE}}},
      {"mul imm9 -1", {0x3FFF, 0x427C}, {{7, 5}}, {{7, 0xFFFFFFFB}, {8, 0xFFFFFFFF}}},
      {"mulu imm9 511", {0x3FFF, 0x427E}, {{7, 0x80000000}}, {{7, 0x80000000}, {8, 0xFF}}},
      {"divh", {0x3846}, {{6, 0x0001FFF9}, {7, 100}}, {{7, 0xFFFFFFF2}, {PSW, S}}},
      {"divh by zero sets only OV", {0x3846}, {{6, 0x00010000}, {7, 100}, {PSW, Z | CY}},
       {{7, 100}, {PSW, Z | OV | CY}}},
      {"divh overflow", {0x3846}, {{6, 0xFFFF}, {7, 0x80000000}}, {{7, 0x80000000}, {PSW, S | OV}}},
      {"divh 3 operands", {0x3FE6, 0x4280}, {{6, 7}, {7, 0xFFFFFF9C}}, {{7, 0xFFFFFFF2}, {8, 0xFFFFFFFE}}},
      {"divhu", {0x3FE6, 0x4282}, {{6, 0xFFFF0002}, {7, 0x10000}}, {{7, 0x8000}, {8, 0}, {PSW, 0}}},
      {"div", {0x3FE6, 0x42C0}, {{6, 2}, {7, 0xFFFFFFF9}}, {{7, 0xFFFFFFFD}, {8, 0xFFFFFFFF}, {PSW, S}}},
      {"div overflow", {0x3FE6, 0x42C0}, {{6, 0xFFFFFFFF}, {7, 0x80000000}},
       {{7, 0x80000000}, {8, 0}, {PSW, S | OV}}},
      {"divu", {0x3FE6, 0x42C2}, {{6, 16}, {7, 0xFFFFFFFF}}, {{7, 0x0FFFFFFF}, {8, 15}, {PSW, 0}}},
      {"divu by zero keeps both", {0x3FE6, 0x42C2}, {{6, 0}, {7, 5}, {8, 0x1234}},
       {{7, 5}, {8, 0x1234}, {PSW, OV}}},
      {"div quotient to a shared register: remainder wins", {0x3FE6, 0x3AC0}, {{6, 3}, {7, 10}},
       {{7, 1}}},
  });
}

// Moves and extensions leave the flags alone, but the swaps set them. CY reports a zero byte, or a
// zero halfword for hsw, so 0x12340078 sets it although the whole word is not zero.
TEST(CpuArith, MovesExtensionsAndSwaps) {
  // For bsh, Z looks at the lower halfword alone: 0xFF000000 sets Z and S together.
  RunCases({
      {"mov imm32", {0x0627, 0x5678, 0x1234}, {}, {{7, 0x12345678}, {PC, kCodeBase + 6}}},
      {"movhi", {0x3E46, 0x1234}, {{6, 0x5678}, {PSW, CY}}, {{7, 0x12345678}, {PSW, CY}}},
      {"movea", {0x3E26, 0xFFFE}, {{6, 1}}, {{7, 0xFFFFFFFF}, {PSW, 0}}},
      {"mov reg", {0x3806}, {{6, 0xCAFE}}, {{7, 0xCAFE}}},
      {"mov imm5 -16", {0x3A10}, {}, {{7, 0xFFFFFFF0}}},
      {"sxb", {0x00A7}, {{7, 0x12345680}}, {{7, 0xFFFFFF80}}},
      {"sxh", {0x00E7}, {{7, 0x00018000}}, {{7, 0xFFFF8000}}},
      {"zxb", {0x0087}, {{7, 0xFFFFFF80}}, {{7, 0x80}}},
      {"zxh", {0x00C7}, {{7, 0xFFFF8001}}, {{7, 0x8001}}},
      {"bsw", {0x37E0, 0x3B40}, {{6, 0x12345678}}, {{7, 0x78563412}, {PSW, 0}}},
      {"bsw zero byte sets CY", {0x37E0, 0x3B40}, {{6, 0x12340078}}, {{7, 0x78003412}, {PSW, CY}}},
      {"bsh", {0x37E0, 0x3B42}, {{6, 0x12345678}}, {{7, 0x34127856}, {PSW, 0}}},
      {"bsh lower half zero", {0x37E0, 0x3B42}, {{6, 0x00FF0000}}, {{7, 0xFF000000}, {PSW, Z | S | CY}}},
      {"hsw", {0x37E0, 0x3B44}, {{6, 0x12345678}}, {{7, 0x56781234}, {PSW, 0}}},
      {"hsw zero half", {0x37E0, 0x3B44}, {{6, 0x0000FFFF}}, {{7, 0xFFFF0000}, {PSW, S | CY}}},
  });
}

TEST(CpuArith, ConditionsSetfSasfCmov) {
  // setf over every condition with a PSW that makes the signed and unsigned
  // tests disagree: S=1 OV=0 CY=1 Z=0 SAT=1.
  const uint32_t psw = S | CY | SAT;
  // Entries n and n + 8 are opposite tests, except 5 (always true) and 13 (SAT), which are both 1
  // here. Entry 6, signed less than, is S xor OV and gives 1; entry 14 gives 0.
  const uint32_t want[16] = {0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0, 0};
  std::vector<CpuCase> cases;
  // The condition sits in the low four bits of the first halfword. Starting r7 at 99, neither 0
  // nor 1, exposes a setf that writes nothing.
  for (uint16_t cc = 0; cc < 16; ++cc)
    cases.push_back({"setf", {uint16_t(0x3FE0 | cc), 0x0000}, {{7, 99}, {PSW, psw}}, {{7, want[cc]}, {PSW, psw}}});
  RunCases(cases);
  // With S and OV both set they cancel, so lt is false. sasf shifts left and adds the condition as
  // bit 0: 0x80000001 becomes 3. cmov picks r6 or the sign-extended immediate when the condition
  // holds, otherwise r7, and writes r8.
  RunCases({
      {"setf lt with OV", {0x3FE6, 0x0000}, {{PSW, S | OV}}, {{7, 0}}},
      {"setf gt", {0x3FEF, 0x0000}, {{PSW, 0}}, {{7, 1}}},
      {"sasf c", {0x3FE1, 0x0200}, {{7, 0x80000001}, {PSW, CY}}, {{7, 3}}},
      {"cmov z taken", {0x3FE6, 0x4324}, {{6, 1}, {7, 2}, {PSW, Z}}, {{8, 1}}},
      {"cmov z not taken", {0x3FE6, 0x4324}, {{6, 1}, {7, 2}, {PSW, 0}}, {{8, 2}}},
      {"cmov nz imm5", {0x3FFB, 0x4314}, {{7, 2}, {PSW, 0}}, {{8, 0xFFFFFFFB}}},
  });
}

}  // namespace
