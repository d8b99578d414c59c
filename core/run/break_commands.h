// The break-point commands BP, BE, BD, BC, BS and BL, the listing and the
// saved list text.
#pragma once
#include "core/runtime/core_types.h"

// The body of "BP" at ParsePointer (also each line of the saved list: a
// source line there is set only where it has code of its own): the number
// of rows it set, the last rows of the table.
int BreakPointCommandBody(bool savedList = false);
void ListBreakPoints();
// Builds the saved list text into SavedBreakListHandle.
void SaveBreakPoints(int quiet);
// Replays the saved list text through "BP".
void LoadBreakPoints();
// The saved list as text (lines "E place,pass[,command]" ended by CR LF:
// the place as the row was set, ".file:line", "name+0x10", else the symbol
// at the address or the number; a line's copies once), at most
// SavedBreakListSize bytes with the NUL.
constexpr u32 SavedBreakListSize = 2048;
void BuildSavedBreakList(char* text, u32 size);
// Sets the saved list text (from a project file); its lines are cut to fit
// a command line. Null or "" clears it.
void SetSavedBreakListText(const char* text);
// The project file's break list: a non-empty text becomes the saved list
// (lines cut to a command line); null saves the list quietly first and
// returns the saved text ("" when there is none).
const char* TransferBreakListText(const char* text);
// The symbolic form of an address: mode 0 the Break window's 15 columns,
// 1 the saved list, 2 with " (%lx)" appended, 3 the listing's symbol
// column (the name, or name+offset inside a symbol; empty when none).
void FormatSymbolicAddress(char* buffer, u32 size, u32 address, int mode);
// The Break window's rows.
u32 BreakListRowCount();
void BreakListRow(char* row, u32 size, u32 number);

void CmdBreakPoint();
void CmdBreakSet();
