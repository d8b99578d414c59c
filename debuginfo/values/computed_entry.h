// One entry of a computed place's stack and the operations on entries:
// DWARF's integer arithmetic on the plain word and typed integers, and C's
// arithmetic, comparisons and conversions on IEEE single and double
// entries (the target has no floating-point unit: these are the numbers
// its compiler's library computes).
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/computed_places.h"

// An entry: its bits, its width in bytes (0 the plain word) and its flags
// (kStepSigned, kStepFloat).
struct ComputedEntry {
  u64 bits;
  u8 width;
  u8 flags;
};

// The entry of the bits cut to the width.
ComputedEntry MakeComputedEntry(u64 bits, u8 width, u8 flags);
// The entry as a signed number: the plain word counts as signed where
// DWARF says so (division, arithmetic shift, comparisons).
int64_t ComputedEntrySigned(const ComputedEntry& e);
// The 64 bits of the value the entry is: a signed integer extended by its
// sign, any other entry's bits as they are.
u64 ComputedEntryValue(const ComputedEntry& e);

// The address the entry stands for (its low 32 bits); false for a
// floating-point entry: DWARF takes an address only from an integer.
bool ComputedEntryAddress(const ComputedEntry& e, u32* address);

// a op b for the steps that take two entries (StepAnd to StepGe): false when
// there is no result (a division by 0; a floating-point entry beside an
// entry of another type, or in an operation C has not for it).
bool ComputeBinaryEntry(ComputedStepOp op, const ComputedEntry& a, const ComputedEntry& b, ComputedEntry* result);
// StepAbs, StepNeg or StepNot on the entry: false when there is no result
// (the complement of a floating-point number).
bool ComputeUnaryEntry(ComputedStepOp op, const ComputedEntry& a, ComputedEntry* result);
// The entry converted to the width and flags as C converts (an integer to
// a floating-point number, a floating-point number toward 0 to an integer),
// or with reinterpret its bits taken as that type.
ComputedEntry ConvertComputedEntry(const ComputedEntry& a, u8 width, u8 flags, bool reinterpret);
