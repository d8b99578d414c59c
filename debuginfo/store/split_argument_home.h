// The frame home of an argument that GCC's call split between the argument
// registers and the stack, and which of its register words the function
// has stored there.
#pragma once
#include "core/runtime/core_types.h"

// GCC gives such a parameter a frame home just below the frame base, whose
// stack words are the call's own and whose register words only the
// function's code fills (-O0 in its prologue, -O2 wherever it likes, or
// never): until a word is stored the home does not hold it.
struct SplitArgumentHome {
  u32 firstRegister;  // the register of its first word; the words up to r9 are the home's first ones
  u32 registerWords;
  u32 unstored;       // bit n: word n (a register's) not stored by the frame's PC
};

// After the selected frame's function's (1-based block) first instruction,
// whether the record (0-based) is such a parameter of it whose place is a
// home below the frame base: *home says which register words the
// function's code has stored in their words of the home on its way to the
// frame's PC.
bool FindSplitArgumentHome(u32 block, u32 record, SplitArgumentHome* home);
