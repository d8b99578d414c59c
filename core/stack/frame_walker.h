// The call-stack walker: from the registers and target memory alone, the
// function of each frame, where it saved its registers and its caller.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/values/selected_frame.h"

// Every command line starts with the innermost frame selected, so a
// register named by the user ("_r25") is the live one whatever frame an
// earlier line's local-variable search walked to.
void SelectInnermostFrame();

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
// Describes the current frame and steps to its caller; 0 when no function
// holds WalkPC. Mode (low 4 bits): 0 prints "pc " and the frame, 2 and 5
// only step, 3 prints a newline and the frame only at the function's first
// instruction (else answers 0 without stepping), 4 prints the frame.
// Printing: the symbol text (with file, line and address under
// WalkWithLine) and the arguments in parentheses. Mode 2 answers the
// argument words + 1, the others 1.
constexpr int WalkWithLine = 0x1000;
int WalkFrame(int mode);
// The argument words a function type record gives, 0 for none.
u32 FunctionArgumentWords(u32 type);
// The caller's return address of the innermost frame ("G @", Return key).
bool WalkCallerReturnAddress(u32* address);
// Walks out to the frame of the function holding the address: FrameContext
// (and FrameFlags, FrameSize, FrameBase of the local-variable search)
// describe that frame; false when none is found. UnwindToAddress
// (local_search_seams.h) answers the frame PC's innermost block scope.
bool UnwindToFunction(u32 address);
// The base of the frame a scope address stands for where several frames
// return to that address (0: the innermost of them): the frame the user
// chose in the Back Trace window, kept by the windows that show its names.
extern u32 ScopeFrameBase;
// The back-trace lines, innermost first; their count.
int BuildBacktrace();
// Line n (empty past the end).
void GetBacktraceLine(char* buffer, u32 size, int n);
// Stack window line n: " SP+nnn[address] : word symbol".
void GetStackWindowLine(char* buffer, u32 size, int n);
// Bit 0 the Stack window shows symbols, bit 1 addresses.
extern u16 StackViewFlags;
