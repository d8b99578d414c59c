// The call-stack walker: from the registers and target memory alone, the
// function of each frame, where it saved its registers and its caller.
#pragma once
#include "core/runtime/core_types.h"

// The frame last walked to, for the value displays: its function, the
// values its registers had there and the stack slots they were saved in
// (0: still in the register), and its frame base.
struct FrameContextRecord {
  u32 functionStart;
  u16 flags;  // bit 0 the innermost frame (live registers); bit 15 an argument listing
  u16 size;   // the function's argument words (0 while types are not known)
  u32 savedRegs[32];
  u32 savedRegAddrs[32];
  u32 frameBase;
};
extern FrameContextRecord FrameContext;

extern u32 WalkPC;
extern u32 WalkSP;
extern i32 WalkFrameBase;
extern i16 WalkStop;

constexpr int BacktraceLineCount = 160;
constexpr int BacktraceLineSize = 200;
extern i16 BacktraceCount;

// The walk starts at the live registers.
void BeginWalk();
// The function holding the address: its start and name; false none.
bool FindFrameFunction(u32 address, u32* start, char* name, u32 nameSize);
// Describes the current frame (printing it in modes 0, 3 and 4) and steps
// to its caller; 0 when no function holds WalkPC. Mode 2 only steps.
int WalkFrame(int mode);
// The caller's return address of the innermost frame ("G @", Return key).
bool WalkCallerReturnAddress(u32* address);
// Walks out to the frame of the function holding the address: FrameContext
// (and FrameFlags, FrameSize, FrameBase of the local-variable search)
// describe that frame; false when none is found. UnwindToAddress
// (local_search_seams.h) answers the frame PC's innermost block scope.
bool UnwindToFunction(u32 address);
// The back-trace lines, innermost first; their count.
int BuildBacktrace();
// Line n (empty past the end).
void GetBacktraceLine(char* buffer, u32 size, int n);
// Stack window line n: " SP+nnn[address] : word symbol".
void GetStackWindowLine(char* buffer, u32 size, int n);
// Bit 0 the Stack window shows symbols, bit 1 addresses.
extern u16 StackViewFlags;
