// What the local-variable search asks of the stack walker (core/stack) and
// of the type language (local_search_seams_stub.cpp answers until it exists).
#pragma once
#include "core/runtime/core_types.h"

// The 1-based block record to start with for the function whose frame
// holds the address, 0 when the walk fails; sets FrameFlags (bit 0: the
// frame is not built yet), FrameSize (then the parameter count) and
// FrameBase.
u32 UnwindToAddress(u32 address);
// The frame that called the selected one becomes the selected frame
// (SelectedFrame, FrameBase, FrameFlags and FrameSize describe it; a walk
// under way is left as it was): false when it has no caller. Its return
// address into the caller is *returnAddress.
bool SelectCallerFrame(u32* returnAddress);
// Runs f with the stack walk under way kept as it was: f may let the front
// end run (a poll for Esc), and the front end may walk the stack meanwhile.
bool RunKeepingWalk(bool (*f)());
// The argument registers r6 to r9 (bit n for rn) that the selected frame's
// function stored while they still held the call's values, on its way
// from its entry to the frame's PC (not including it): rn's first store
// went to the frame base + offsets[n - 6].
u32 StoredArgumentRegisters(i32 offsets[4]);
// Whether a byte of [address, address + size) lies in a stack slot where
// the selected frame's function saved a register of its caller on its way
// from its entry to the frame's PC: that slot holds the caller's register,
// never a variable of the function, whatever a piece list says.
bool InRegisterSaveSlot(u32 address, u32 size);
extern u32 FrameFlags;
extern u32 FrameSize;
extern u32 FrameBase;
// The size of a value of the type in bytes.
u32 ScopeTypeSize(u32 type);
// Whether a function of the type returns its result through memory whose
// address the call passes before the arguments (GCC's V850 calls: every
// structure, union or class, and any result of more than 8 bytes).
bool ScopeResultInMemory(u32 functionType);
