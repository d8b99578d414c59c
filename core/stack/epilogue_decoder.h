// What is left of a function's frame when the stop lies in its epilogue,
// decoded forward from the stop to the return.
#pragma once
#include "core/runtime/core_types.h"
#include "core/stack/prologue_decoder.h"

// At most this many instructions are decoded forward from the stop.
constexpr u16 EpilogueStepLimit = 48;

// Decodes from pc on. True when only an epilogue lies between pc and the
// function's return ("jmp [lp]", or DISPOSE jumping to lp): register
// reloads from the stack, the release of the frame (add/addi to sp,
// "mov reg, sp", DISPOSE), unconditional jumps to such code (the run-time
// library's restore routines) and instructions that write neither sp nor
// lp. Then out describes the frame as it stands at pc: the entry's stack
// pointer is the value of out->framePointer at pc minus
// out->framePointerOffset, and only the registers still to be reloaded
// are saved (a register reloaded before pc is in its register). False
// when anything else comes first; out is then undefined.
bool DecodeEpilogue(u32 pc, PrologueLayout* out);
