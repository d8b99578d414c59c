// The code area: the upper rows of the text screen listing disassembly (or,
// with the source reader, a source file), its per-row records, the PC and
// break marks, the jump fill, the code area's one-row scroll and the line
// texts the code windows pull.
#pragma once
#include <cstddef>

#include "core/runtime/core_types.h"
#include "core/console/text_screen.h"

// Row kinds: what a row shows. The kind stored for the row above the first
// row (the start state) decides what the first row may be.
enum : u8 { CodeRowInstruction = 0, CodeRowLabel = 1, CodeRowSource = 2 };

// Per screen row: the address shown (disassembly) or the line number in the
// low 16 bits (source), and the row's kind.
extern u32 CodeRowValue[ScreenMaxRows];
extern u8 CodeRowKind[ScreenMaxRows];
// The kind of the row above the first row.
extern u8 CodeRowStartState;
// The last row the records were drawn for in disassembly mode, -1 none (a
// restart, a mode change).
extern int CodeRowsDrawnLast;

// Highlight attributes of the code area.
constexpr u8 kBreakRowAttribute = 0x0F;
constexpr u8 kPcRowAttribute = 0x60;
constexpr u8 kJumpRowAttribute = 0x20;

// The code area's rows: first and last (inclusive); the area has no rows
// while last < first.
int CodeAreaFirstRow();
int CodeAreaLastRow();

// Redraws the area as disassembly from CodeViewAddress; startState is the
// kind of the row above the first row. An error inside ends only the
// drawing.
void DrawDisassembly(u8 startState);
// Draws one row from its row value and the kind of the row above; returns
// the value of the next row.
u32 DrawDisassemblyRow(int row);
// In disassembly mode the title names the symbol at the cursor row's
// address; it is empty when none starts there.
void SetDisassemblyTitle();
// Redraws the current view unchanged (after break-point changes).
void RedrawCodeArea();

// The instruction row of the area that shows the address, -1 none; only
// the rows the last disassembly drew count (records of rows not drawn since
// a restart, a mode change or a larger area show nothing).
int FindInstructionRow(u32 address);

// Fills a row's attributes; the cells a PC (0x60) or jump (0x20) fill
// replaced are saved and written back by ClearHighlight / ClearJumpHighlight.
void MarkCodeRow(int row, u8 attribute);
void ClearHighlight();
void ClearJumpHighlight();
// The row carrying the PC fill, -1 none.
int PcFillRow();
// Blanks a row from the column to the area width (attribute 7).
void ClearRowTail(int column, int row);

// Moves the area's rows (cells, row records and fills) one row: direction
// +1 the view goes forward (rows move up), -1 backward; the row that comes
// free is blank. Raises request 5 inside the coroutine.
void ScrollCodeArea(int direction);

// The scroll commands of a code window's scroll bar (0x8001 page down,
// 0x8002 line down, 0x8003 page up, 0x8004 line up) move the view; the
// cursor row is kept.
void ScrollCodeWindow(u16 command);

// Backward instruction scan for scrolling back n rows: leaves the address
// in CodeViewAddress and returns the start state for DrawDisassembly.
u8 FindAddressRowsAbove(int n);

// The text of one code-area row for the code windows (at most 1023
// characters, also left in CodeLineText); 0xFFFF when the row has none.
u32 GetCodeViewLineText(char* buffer, int line);
extern char CodeLineText[1024];

// Switches CodeViewMode (1 disassembly, 2 source) and SourceStepMode.
void SetCodeViewMode(i16 mode);

// Source rows in disassembly mode and the source view come with the source
// reader: whether a source line starts at the address (its text into text).
// The source line that starts at the address, read into SourceLineText;
// its file name and line number come back too. False when there is none.
bool ReadSourceLineAt(u32 address, char* file, size_t fileSize, u32* line);
bool SourceLineAt(u32 address, char* text, size_t size);

// A restart of the core: empty row records, no fills, no history.
void ResetCodeArea();

// The code area: draw it as disassembly from CodeViewAddress; bring the PC
// into view; show a line of the source file shown.
void DrawCodeArea();
