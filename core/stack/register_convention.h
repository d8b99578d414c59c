// The registers GCC's V850 code keeps for a function's caller, and those a
// call may change, as the stack walker reads frames by them.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 RegisterBit(u32 reg) { return 1u << reg; }

// Kept for the caller: a function that changes one saves it first and puts
// it back before it returns. r2 and r20 to r29 are the registers GCC keeps
// over calls (r2 as an ordinary register while the application registers
// are in use, GCC's default); ep (r30) it never allocates, and a function
// that uses it for short loads puts it back.
constexpr u32 KeptForCaller = RegisterBit(2) | 0x3FF00000u | RegisterBit(30);
// Changed by a call: every other register but r0, sp and gp. r5 (tp) is an
// ordinary register to GCC, and the link register (r31) takes the return
// address.
constexpr u32 ChangedByCall = ~(KeptForCaller | RegisterBit(0) | RegisterBit(3) | RegisterBit(4));
