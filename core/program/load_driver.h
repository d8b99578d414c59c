// The program loader's front half: the load commands' body, the load
// driver and the end of a load.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/loaders/load_state.h"

// The load flags of the current command word's last letter: "A" 8, "P" 1,
// "S" 4, else 0.
u8 LoadSuffixFlags();
// The L commands' body (and the synchronous load service) at ParsePointer.
void LoadCommandCore();
// Resets the store, runs the reader, finishes the load.
void LoadProgram(const char* path, int mode);
// Ends a load: the system-call entry follows the program, the progress
// display closes ("\rComplete", "\rError   " or "\rCancel  " on the console).
void FinishLoad(int error);

// The program loader's LOAD command body at ParsePointer.
void RunLoadCommandBody();

// Whether the last load took the place of a program that was loaded (the
// store held symbols or source modules before it).
extern bool LoadReplacedProgram;
// Whether the last load refused its file before reading anything (it could
// not be opened, is no ELF or COFF program or is cut short): the program
// loaded before, its symbols, reload and view stay as they were.
extern bool LoadKeptProgram;

// What a load outside the core (the front end's menu) has to say in the
// command area, which only the core's own stack writes to (code page 932;
// empty for nothing): printed at the core's next request from the front
// end, which follows every such load.
constexpr u32 LoadNoticeSize = 256;
extern char LoadNoticeText[LoadNoticeSize];
