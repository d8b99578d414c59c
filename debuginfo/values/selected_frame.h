// The selected stack frame: the frame whose registers and base the value
// displays use, as the stack walker leaves it.
#pragma once
#include "core/runtime/core_types.h"

// The frame last walked to, for the value displays: its function, the
// values its registers had there and the stack slots they were saved in
// (0: still in the register), and its frame base.
struct FrameContextRecord {
  u32 functionStart;
  u16 flags;  // bit 0 the PC is the function's first instruction; bit 15 an argument listing
  u16 size;   // the function's argument words (from its type record)
  u32 savedRegs[32];
  u32 savedRegAddrs[32];
  u32 frameBase;
  u32 functionType;  // the function's type id, 0 none
  u16 depth;         // 0 the innermost frame: its registers are the live ones
  u16 pad;
  u32 pc;
  // Registers whose value in this frame is not known (bit n for rn): a
  // callee changed them without saving them.
  u32 unknownRegs;
};
extern FrameContextRecord FrameContext;
// The frame whose registers and base the value displays use: the frame the
// local-variable search walked to, or the frame whose arguments the back
// trace prints. Every walk starts with the innermost frame selected.
extern FrameContextRecord SelectedFrame;
