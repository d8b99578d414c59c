// The software break points: a table of at most 15 user rows (and a 16th
// for the temporary break of "G" with a stop address), each an emulator
// break point; nothing is written into target memory.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/break_texts.h"

struct BreakPointRecord {
  u32 address;
  i16 module;  // source module of the line at the address, -1 none
  u16 line;
  u16 passCount;  // hits still to pass; 1 stops at the next hit
  u8 state;       // bit 0 enabled; 2 marks a row a clear removes
  u32 command;    // handle of the command text, 0 none
};

constexpr int BreakUserRows = 15;
constexpr int BreakTableRows = 16;
extern BreakPointRecord BreakTable[BreakTableRows];
extern i16 BreakCount;
// Number (from 1) of the row whose break stopped the program, 0 none.
extern i16 HitBreakNumber;

// Row index (from 0) of the first row at the address, -1 none; with
// enabledOnly only rows whose state is not 0.
int FindBreakRow(u32 address, bool enabledOnly);
// Replaces any row at the address by a new enabled row at the end; with
// hasCommand the rest of the command line after blanks is its command.
// Reports 14 when the table is full; the emulator's refusal leaves the
// table (and an old row at the address) as it was.
void SetBreakPoint(u32 address, u16 passCount, bool hasCommand);
// 1 when no row holds the address, 0 when its row was removed.
int DeleteBreakPoint(u32 address);
// Removes row index (from 0); later rows move down. Its emulator break is
// not touched; its command text is freed.
void RemoveBreakRow(int index);
// The emulator breaks of every row whose state is not 0.
void RemoveAllEmulatorBreaks();
void SetAllEmulatorBreaks();
// Removes the emulator break at the address unless another row (other
// than skipRow) still needs it; the system-call entry break stays.
void ReleaseEmulatorBreak(u32 address, int skipRow);
// Empties the table and its emulator breaks.
void ClearBreakTable();

// The table at load: empty, no saved list (the emulator is not asked).
void ResetBreakTable();

// The hit row's command text, taken once: the command reader runs it as
// its next line. Null when none (HitBreakNumber is cleared either way once
// it named a row).
const char* TakeHitBreakCommand();
// Whether HitBreakNumber names a row with a command still to run.
bool HitBreakCommandPending();
