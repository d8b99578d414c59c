// What a function's prologue did up to a given address: how far it moved
// the stack pointer, where it saved registers and where it set up a frame
// pointer, decoded from the instructions themselves.
#pragma once
#include "core/runtime/core_types.h"

struct PrologueLayout {
  i32 spDelta;           // sp at the stop = sp at entry + spDelta
  bool saved[32];        // register saved before the stop
  i32 savedOffset[32];   // its slot: sp at entry + offset
  bool framePointerSet;  // a register's copy of sp gives the entry's sp
  u16 framePointer;      // the register that holds the copy
  i32 framePointerOffset;  // its value: sp at entry + offset
  u16 steps;             // instructions decoded (bounded)
  // The registers the code may have changed on some path from the entry to
  // the stop (a call changes every one a call may change); where the walk
  // cannot follow every path, all those a call may change.
  u32 changed;
  // The argument registers r6 to r9 (bit n for rn) stored by st.w or sst.w
  // while they still held the call's values, each first store's slot at sp
  // at entry + argumentOffset[n - 6].
  u32 argumentsStored;
  i32 argumentOffset[4];
};

// The walk over a function's code (from its entry along every branch to
// the stop) takes at most this many instructions; where it cannot reach the
// stop, the straight line of prologue from the entry is read, at most
// PrologueStepLimit instructions of it.
constexpr u16 PrologueWalkLimit = 16384;
constexpr u16 PrologueStepLimit = 64;

// What the function starting at start did to its frame up to (not
// including) stop, which may lie anywhere in the function's code (in
// another of its pieces too); stop at start decodes nothing. A frame
// pointer (r29 or r28 holding its copy of sp) gives the entry's sp where
// there is one, else spDelta, or, where the body moved sp by an amount the
// code does not tell, another register's copy of sp; a copy counts only
// where every path to the stop (a loop's later passes too) brings it alike.
void DecodePrologue(u32 start, u32 stop, PrologueLayout* out);
// The 22-bit signed displacement of JARL and JR from both halfwords.
i32 Displacement22(u16 first, u16 second);
// The 9-bit signed displacement of a conditional branch (BR among them).
i32 Displacement9(u16 first);
