// The calls a step tells by their code: JARL, GCC's call through a
// register, CALLT.
#pragma once
#include "core/runtime/core_types.h"

// The return point of the call at pc (its first halfword given), 0 when
// the instruction is no call. A bare "jmp [reg]" is a call where lp holds
// the address behind it: with `readLink` the target's lp tells, without it
// (the code alone) it is taken for none.
u32 CallReturnPoint(u32 pc, u32 halfword, bool readLink = true);

// Whether the instruction at pc is a JARL that links a register (a call,
// not JR nor a V850E load that shares its first halfword's opcode bits).
bool IsJarlCall(u32 pc, u32 halfword);
