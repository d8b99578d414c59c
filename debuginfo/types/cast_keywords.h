// The type words of casts and how the modifier words combine into a basic
// type class.
#pragma once
#include "debuginfo/types/basic_types.h"

// The base type of a cast: a basic type byte or a structure record, and the
// cast's kind (0x8000 a scalar, 0 for float, double, struct and union).
struct CastBaseType {
  TypeId type;
  u16 kind;
};
// Reads the type words at *cursor (blanks allowed between them) and leaves
// the cursor behind them; false when the text is no type.
bool ReadCastBaseType(const char** cursor, CastBaseType* out);
// 1-based number of a type word ("unsigned" 1 ... "ulong" 15), 0 for none;
// compared case-sensitively as a whole word.
int TypeWordNumber(const char* word, u32 length);
// Whether the word is one of the pointer-modifier words ("far", "near", ...).
bool IsPointerModifierWord(const char* word, u32 length);
