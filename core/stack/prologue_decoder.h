// What a function's prologue did up to a given address: how far it moved
// the stack pointer, where it saved registers and where it set up a frame
// pointer, decoded from the instructions themselves.
#pragma once
#include "core/runtime/core_types.h"

struct PrologueLayout {
  i32 spDelta;           // sp at the stop = sp at entry + spDelta
  bool saved[32];        // register saved before the stop
  i32 savedOffset[32];   // its slot: sp at entry + offset
  bool framePointerSet;  // a register was loaded with an sp value
  u16 framePointer;      // that register
  i32 framePointerOffset;  // its value: sp at entry + offset
  u16 steps;             // instructions decoded (bounded)
};

// At most this many instructions are decoded, following branches and
// prologue routines: a loop of branches ends the decoding.
constexpr u16 PrologueStepLimit = 64;

// Decodes from the function's first instruction up to (not including) stop;
// stop at or before start decodes nothing.
void DecodePrologue(u32 start, u32 stop, PrologueLayout* out);
// The 22-bit signed displacement of JARL and JR from both halfwords.
i32 Displacement22(u16 first, u16 second);
// The 9-bit signed displacement of a conditional branch (BR among them).
i32 Displacement9(u16 first);
