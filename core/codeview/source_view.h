// The code area in source mode: a source file shown from a line, each row
// with its line number, the PC's line and break-point lines marked; the
// switch between source and disassembly.
#pragma once
#include "core/runtime/core_types.h"

// A source row is "nnnn|" and the text: the text starts at this column.
constexpr int SourceTextColumn = 5;

// The line of the PC in the file shown (the 0x60 fill), 0 none.
extern u32 SourceViewPcLine;
// The line the source view showed at the cursor row when it was left.
extern u32 RememberedSourceLine;

// Source mode, the file from the line in the first row; false (nothing
// changed) when the file has no such line.
bool ShowSourceFileAt(const char* file, u32 line);
// Shows the file from the line: 0, or 1 when the line does not exist.
// resetColumn puts the cursor at the first text column and the view's
// horizontal scroll at 0.
int ShowSourceAround(const char* file, u32 line, bool resetColumn);
// Draws one row of the source view from its line number; returns the next
// row's line.
u32 DrawSourceRow(int row);
// Draws the source view again from its first row.
void RedrawSourceView();
// Switches the code area to mode (1 disassembly, 2 source) at the cursor
// row (atCursor) or at the PC; false when there is nothing to switch to.
bool ToggleCodeViewMode(i16 mode, bool atCursor);
// The PC's stop in source mode: the PC's file and line shown (the row that
// already shows it only highlighted). false when the PC has no line.
bool ShowPcInSource(u32 pc);
// One row or one page of the source view; false at the file's ends.
bool SourceViewScroll(int rows);
// The line shown in a code-area row (source mode), 0 none.
u32 SourceRowLine(int row);
// After a load with source lines: the PC's line; else, for the first
// program, its first source file from its first line, for a program loaded
// in place of another (replaced) the PC's disassembly; source steps stay on.
void ShowLoadedSource(bool replaced);

// Shows a line of the source file the view shows.
void ShowSourceLineInView(u32 line);
// The source view's scroll thumb in per mille (SourceScrollPermille on its
// first line, the file's line count and the area's height).
u32 SourceViewScrollPermille();
