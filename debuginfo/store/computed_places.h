// Computed places: a variable whose place or value the compiler gave as a
// small program over registers, memory and constants (an address computed
// from a register, a value computed from others, a constant, pieces of
// these), kept as steps in the pool and run whenever the variable is read;
// and the calls whose argument values a callee's entry values come from.
#pragma once
#include "core/runtime/core_types.h"

// What a step does. The program runs on a stack of entries: 64 bits each
// with a width (1, 2, 4 or 8 bytes and a sign, or a floating-point number
// of 4 or 8 bytes; width 0 is the plain word, 4 bytes unsigned).
enum ComputedStepOp : u8 {
  StepConstant,       // pushes low | high << 32 with the step's width
  StepRegister,       // pushes the register's word + (i32) low
  StepRegisterTyped,  // pushes the register's word with the step's width
  StepFrameBase,      // pushes the frame's base (the stack pointer at the call) + (i32) low
  StepEntryRegister,  // pushes what the register held when the function was entered
  StepDeref,          // pops an address, pushes width bytes read there (0 a word) as an entry of reg's width
  StepDup,
  StepDrop,
  StepOver,
  StepPick,           // pushes a copy of entry low (0 the top)
  StepSwap,
  StepRot,
  StepAbs,
  StepNeg,
  StepNot,
  StepAnd,
  StepOr,
  StepXor,
  StepPlus,
  StepMinus,
  StepMul,
  StepDiv,
  StepMod,
  StepShl,
  StepShr,
  StepShra,
  StepEq,
  StepNe,
  StepLt,
  StepLe,
  StepGt,
  StepGe,
  StepConvert,        // the top converted (as C converts) to the step's width
  StepReinterpret,    // the top's bits taken as the step's width
  // What ends a place (of the whole value, or of the piece that follows):
  StepStackValue,     // the top entry is the value itself
  StepImplicit,       // the value is low | high << 32 (width bytes)
  StepInRegister,     // the value is in register reg
  StepPiece,          // low bits of the place (from bit high of it) are the value's next bits
  StepOpCount,
};

// Flags of a step's width.
constexpr u8 kStepSigned = 1;
constexpr u8 kStepFloat = 2;  // IEEE single (4 bytes) or double (8)

struct ComputedStep {
  u8 op;
  u8 width;  // bytes; 0 the plain word
  u8 flags;
  u8 reg;
  u32 low;
  u32 high;
};

// The most steps a program keeps; a longer expression has no value.
constexpr u32 kMaxComputedSteps = 96;
// The most bytes a program's pieces describe; a longer piece list has no
// value.
constexpr u32 kMaxPiecedBytes = 256;

// Stores a program: its pool handle, 0 when the pool is full (count 0 also
// gives a handle: a variable in scope with no value anywhere).
u32 StoreComputedProgram(const ComputedStep* steps, u32 count);
// The steps of a stored program (at most kMaxComputedSteps); false when
// the handle names none.
bool LoadComputedProgram(u32 handle, ComputedStep* steps, u32* count);

// A call of the program: the address it returns to, the function called (its
// first address, 0 unknown; kCallTargetInCode: the call instruction before
// the return address names it) or a program that computes it in the
// caller's frame, and the argument registers whose values the caller gives
// with a program of its frame.
struct CallSiteArgument {
  u32 reg;
  u32 program;
};
constexpr u32 kCallTargetInCode = 0xFFFFFFFFu;
void AddCallSite(u32 returnAddress, u32 target, u32 targetProgram, const CallSiteArgument* arguments, u32 count);
// The call that returns to the address with the program of the register's
// value there: false when none is known.
bool FindCallSiteArgument(u32 returnAddress, u32 reg, u32* target, u32* targetProgram, u32* program);
// Call sites are looked up by their return address once the load is over.
void SortCallSites();
void ResetCallSites();
