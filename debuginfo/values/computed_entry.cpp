// The entries of a computed place's stack and their arithmetic: integers
// as DWARF computes them, IEEE single and double as C does.
#include "debuginfo/values/computed_entry.h"

#include <bit>

#include "core/target/float_text.h"

namespace {
// The plain word (width 0) is 32 bits wide. Widths of 8 and up are answered apart because shifting
// a u64 by 64 is undefined; width 2 gives 0xFFFF.
u64 WidthMask(u8 width) {
  if (width == 0) return 0xFFFFFFFFull;
  return width >= 8 ? ~u64{0} : (u64{1} << (8 * width)) - 1;
}
u32 EntryBits(const ComputedEntry& e) { return e.width == 0 ? 32 : 8u * e.width; }
// The plain word is never signed here, whatever its flags, so the operations that treat it as
// signed test for width 0 themselves.
bool IsSignedEntry(const ComputedEntry& e) { return e.width != 0 && (e.flags & kStepSigned); }
// The float flag on a width other than 4 or 8 is ignored, and such an entry is computed as an
// integer.
bool IsFloatEntry(const ComputedEntry& e) { return (e.flags & kStepFloat) != 0 && (e.width == 4 || e.width == 8); }

// A floating-point entry's number (a single one is exact as a double).
double FloatingValue(const ComputedEntry& e) {
  return e.width == 4 ? FloatToDouble(static_cast<u32>(e.bits)) : BitsToDouble(e.bits);
}
float SingleValue(const ComputedEntry& e) { return std::bit_cast<float>(static_cast<u32>(e.bits)); }
ComputedEntry SingleEntry(float f, u8 flags) { return MakeComputedEntry(std::bit_cast<u32>(f), 4, flags); }
ComputedEntry DoubleEntry(double d, u8 flags) { return MakeComputedEntry(DoubleToBits(d), 8, flags); }

// C's a op b on two numbers of one floating-point type.
template <typename Number>
bool Arithmetic(ComputedStepOp op, Number x, Number y, Number* r) {
  switch (op) {
    case StepPlus: *r = x + y; return true;
    case StepMinus: *r = x - y; return true;
    case StepMul: *r = x * y; return true;
    case StepDiv: *r = x / y; return true;  // IEEE: a division by 0 is an infinity or NaN
    default: return false;
  }
}

// Relies on the comparison steps being contiguous in the enumeration, from StepEq to StepGe.
bool IsComparison(ComputedStepOp op) { return op >= StepEq && op <= StepGe; }

// 1 or 0 as C compares the order of the operands (-1, 0 or 1; NaN beside
// anything is unordered: only StepNe holds).
bool Compared(ComputedStepOp op, int order, bool unordered) {
  if (unordered) return op == StepNe;
  switch (op) {
    case StepEq: return order == 0;
    case StepNe: return order != 0;
    case StepLt: return order < 0;
    case StepLe: return order <= 0;
    case StepGt: return order > 0;
    default: return order >= 0;
  }
}

bool FloatingBinary(ComputedStepOp op, const ComputedEntry& a, const ComputedEntry& b, ComputedEntry* result) {
  if (!IsFloatEntry(a) || !IsFloatEntry(b) || a.width != b.width) return false;  // C has no such operation
  if (IsComparison(op)) {
    const double x = FloatingValue(a), y = FloatingValue(b);
    // Only a NaN differs from itself.
    const bool unordered = x != x || y != y;
    *result = MakeComputedEntry(Compared(op, x < y ? -1 : x > y ? 1 : 0, unordered), 0, 0);
    return true;
  }
  // Singles are computed as float, not as double and then narrowed.
  if (a.width == 4) {
    float r = 0;
    if (!Arithmetic(op, SingleValue(a), SingleValue(b), &r)) return false;
    *result = SingleEntry(r, a.flags);
    return true;
  }
  double r = 0;
  if (!Arithmetic(op, FloatingValue(a), FloatingValue(b), &r)) return false;
  *result = DoubleEntry(r, a.flags);
  return true;
}

bool IntegerBinary(ComputedStepOp op, const ComputedEntry& a, const ComputedEntry& b, ComputedEntry* result) {
  const u64 x = a.bits, y = b.bits;
  // Clamped before the narrowing to u32, which would otherwise turn a count of 2^32 into 0.
  const u32 shift = y >= 64 ? 64 : static_cast<u32>(y);
  u64 r = 0;
  switch (op) {
    case StepAnd: r = x & y; break;
    case StepOr: r = x | y; break;
    case StepXor: r = x ^ y; break;
    case StepPlus: r = x + y; break;
    case StepMinus: r = x - y; break;
    case StepMul: r = x * y; break;
    case StepDiv:
      if (ComputedEntrySigned(b) == 0) return false;
      // The first operand's type picks the division, and the plain word divides as signed:
      // 0xFFFFFFF8 / 2 is -4, kept as 0xFFFFFFFC.
      if (IsSignedEntry(a) || a.width == 0) {
        // by -1 a negation, which wraps for the most negative number
        r = ComputedEntrySigned(b) == -1 ? 0 - x
                                         : static_cast<u64>(ComputedEntrySigned(a) / ComputedEntrySigned(b));
      } else {
        r = x / y;
      }
      break;
    case StepMod:
      if (y == 0) return false;
      // Unlike division, the plain word takes the unsigned remainder: 0xFFFFFFFF % 10 is 5, not
      // -1. A divisor of -1 is answered apart because the most negative 64-bit number % -1 is
      // undefined in C++.
      if (IsSignedEntry(a))
        r = ComputedEntrySigned(b) == -1 ? 0 : static_cast<u64>(ComputedEntrySigned(a) % ComputedEntrySigned(b));
      else
        r = x % y;
      break;
    // C++ leaves a shift by 64 or more undefined, hence the explicit 0. Counts from the entry's
    // width up to 63 need no test, since the final masking cuts off what moved past the width.
    case StepShl: r = shift >= 64 ? 0 : x << shift; break;
    case StepShr: r = shift >= 64 ? 0 : x >> shift; break;
    case StepShra: {
      // The sign is extended from the entry's own width first, so a one-byte 0x80 shifted by 1 is
      // -64, kept as 0xC0.
      const int64_t s = ComputedEntrySigned(a);
      r = static_cast<u64>(shift >= 64 ? (s < 0 ? -1 : 0) : s >> shift);
      break;
    }
    default: {
      if (!IsComparison(op)) return false;
      // The first operand alone decides: 0xFFFFFFFF against 1 is less as a plain word, but greater
      // as an unsigned 4-byte entry.
      const bool asSigned = a.width == 0 || IsSignedEntry(a);
      const int64_t sa = ComputedEntrySigned(a), sb = ComputedEntrySigned(b);
      const int order = asSigned ? (sa < sb ? -1 : sa > sb ? 1 : 0) : (x < y ? -1 : x > y ? 1 : 0);
      *result = MakeComputedEntry(Compared(op, order, false), 0, 0);
      // Returns here because a comparison yields a plain word, not an entry of the first operand's
      // type.
      return true;
    }
  }
  *result = MakeComputedEntry(r, a.width, a.flags);
  return true;
}
}  // namespace

// Bits above the width are cleared here, and the sign extension, unsigned comparisons and right
// shifts rely on that.
ComputedEntry MakeComputedEntry(u64 bits, u8 width, u8 flags) { return ComputedEntry{bits & WidthMask(width), width, flags}; }

int64_t ComputedEntrySigned(const ComputedEntry& e) {
  const u32 n = EntryBits(e);
  if (n >= 64) return static_cast<int64_t>(e.bits);
  const u64 sign = u64{1} << (n - 1);
  // Flipping the sign bit and subtracting it extends the sign: for one byte, 0xFF becomes 0x7F -
  // 0x80 = -1, while 0x7F becomes 0xFF - 0x80 = 0x7F.
  return static_cast<int64_t>((e.bits ^ sign) - sign);
}

u64 ComputedEntryValue(const ComputedEntry& e) {
  // A floating-point entry may carry the signed flag too, and its bit pattern must not be
  // extended.
  return IsSignedEntry(e) && !IsFloatEntry(e) ? static_cast<u64>(ComputedEntrySigned(e)) : e.bits;
}

bool ComputeBinaryEntry(ComputedStepOp op, const ComputedEntry& a, const ComputedEntry& b, ComputedEntry* result) {
  // One floating-point operand is enough to go this way, so a mixed pair is refused instead of
  // having its bit pattern computed as an integer.
  if (IsFloatEntry(a) || IsFloatEntry(b)) return FloatingBinary(op, a, b, result);
  return IntegerBinary(op, a, b, result);
}

bool ComputeUnaryEntry(ComputedStepOp op, const ComputedEntry& a, ComputedEntry* result) {
  if (IsFloatEntry(a)) {
    // C's -x and fabs(x): the sign bit changed, whatever the number
    const u64 sign = u64{1} << (8 * a.width - 1);
    if (op == StepNot) return false;
    *result = MakeComputedEntry(op == StepNeg ? a.bits ^ sign : a.bits & ~sign, a.width, a.flags);
    return true;
  }
  // negated as unsigned bits: the most negative number stays itself
  const u64 negated = 0 - static_cast<u64>(ComputedEntrySigned(a));
  // The last two cases are StepAbs, which goes by the sign at the entry's width: the plain word
  // 0xFFFFFFFB gives 5.
  const u64 r = op == StepNot ? ~a.bits : op == StepNeg || ComputedEntrySigned(a) < 0 ? negated : a.bits;
  *result = MakeComputedEntry(r, a.width, a.flags);
  return true;
}

ComputedEntry ConvertComputedEntry(const ComputedEntry& a, u8 width, u8 flags, bool reinterpret) {
  if (reinterpret) return MakeComputedEntry(a.bits, width, flags);
  const bool toFloating = (flags & kStepFloat) != 0;
  if (IsFloatEntry(a)) {
    const double d = FloatingValue(a);
    if (toFloating) return width == 4 ? MakeComputedEntry(DoubleToFloat(d), 4, flags) : DoubleEntry(d, flags);
    // Narrower unsigned results fit in a signed 64-bit integer and are then cut to the width; only
    // the 8-byte one needs the full unsigned range.
    const bool unsignedWide = width == 8 && !(flags & kStepSigned);
    return MakeComputedEntry(DoubleToInteger(d, unsignedWide), width, flags);
  }
  // Going through double on the way to single could round a large 64-bit integer twice.
  if (toFloating) {  // one rounding, from the integer itself
    const bool isSigned = IsSignedEntry(a);
    const int64_t s = ComputedEntrySigned(a);
    if (width == 4) return SingleEntry(isSigned ? static_cast<float>(s) : static_cast<float>(a.bits), flags);
    return DoubleEntry(isSigned ? static_cast<double>(s) : static_cast<double>(a.bits), flags);
  }
  // The source's signedness decides the widening: one byte 0xFF becomes 0xFFFFFFFF in 4 bytes when
  // signed, 0xFF when unsigned.
  return MakeComputedEntry(ComputedEntryValue(a), width, flags);
}

// The address is written even when the result is false, so callers must test the result before
// using it.
bool ComputedEntryAddress(const ComputedEntry& e, u32* address) {
  *address = static_cast<u32>(e.bits);
  return !IsFloatEntry(e);
}
