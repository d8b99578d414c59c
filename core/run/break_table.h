// The software break points: a table of at most 15 user rows (and behind
// them the temporary breaks of "G" with a stop address, one per copy of a
// line's code), each an emulator break point; nothing is written into
// target memory.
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
  // Handle of the text that names the place as the break point was set
  // (".file:line" or "name+0x10"), 0 when it was set by its address: the
  // saved list sets it again by that text, in a rebuilt program too.
  u32 origin;
};

constexpr int BreakUserRows = 15;
// The user rows, and as many behind them for the temporary breaks of "G"
// (one per copy of a line's code).
constexpr int BreakTableRows = 2 * BreakUserRows;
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
// SetBreakPoint at each address (the copies of a line's code), every new
// row keeping a copy of the origin text (null none). Reports 14 and sets
// none when the rows they need would pass the user rows. The rows set, at
// the table's end.
int SetBreakPoints(const u32* addresses, int count, u16 passCount, bool hasCommand, const char* origin);
// 1 when no row holds the address, 0 when its row was removed.
int DeleteBreakPoint(u32 address);
// DeleteBreakPoint at each address: 1 when none had a row.
int DeleteBreakPoints(const u32* addresses, int count);
// Removes row index (from 0); later rows move down. Its emulator break is
// not touched; its command and origin texts are freed.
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
