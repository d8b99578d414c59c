// DWARF location expressions beyond a plain place (DWARF 3 and later, and
// GNU's extensions): checked while the entry is read, and turned into the
// store's computed-place steps.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/computed_places.h"

enum DwarfExpressionResult : int {
  DwarfExpressionOk = 0,
  DwarfExpressionUnusable = 1,  // an operation this reader does not evaluate: no value
  DwarfExpressionOverrun = 2,   // an operand runs past the block's end: a format error
};

// Turns the expression into steps (steps null: only checks it). A value
// expression (a call's argument value) ends with the value itself.
// Typed operations take their base type through Dwarf2BaseTypeWidth,
// asked only when steps is given.
int TranslateDwarfExpression(const u8* expression, u32 length, bool valueExpression, ComputedStep* steps,
                             u32* count);
// The expression's steps stored in the pool: *handle, 0 for no expression
// or one this reader does not evaluate; false when the pool is full.
bool StoreDwarfExpression(const u8* expression, u32 length, bool valueExpression, u32* handle);

// The program of a constant (DW_AT_const_value): the number, or the block's
// bytes when block is given, width bytes of it. *handle, 0 (no value) for
// more than 8 bytes or none; false when the pool is full.
bool StoreDwarfConstant(const u8* block, u64 number, u32 width, u32* handle);

// The width (bytes) and kind (kStepSigned, kStepFloat) of the base type
// entry at the offset of the unit being read; false when it is none this
// reader can compute with (a floating-point type other than IEEE single
// and double, a width other than 1, 2, 4 or 8 bytes).
bool Dwarf2BaseTypeWidth(u32 unitRelativeOffset, u8* width, u8* flags);
