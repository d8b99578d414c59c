// The commands that show and write program code: "U" (disassembly in the
// code area), "U" followed by "X" (symbols and disassembly listed in the
// command area), "V" (source in the code area) and "A" (the line
// assembler); and the disassembly line they share with the code area and
// the stop report.
#pragma once
#include <cstddef>

#include "core/runtime/core_types.h"

// Where "A" continues when it is given no address (every stop sets it to
// the PC).
extern u32 AssembleAddress;

// A disassembly line: address, halfwords, marker, instruction text.
constexpr size_t kDisassemblyLineSize = 1100;
// Columns of the line.
constexpr int kLineHalfwordColumn = 9;
constexpr int kLineLongMarkColumn = 17;
constexpr int kLineTextColumn = 21;

// The text of the instruction at address and its length in halfwords:
// "???" and 1 when the emulator is faulty or the instruction's halfwords
// cannot all be read. DecodeState holds the halfwords read.
int DisassembleAt(u32 address, char* text, size_t size);
// Builds the line for CodeViewAddress into line (when given; size bytes),
// prints it when print is set, and advances CodeViewAddress by the
// instruction's length (2 bytes when unreadable).
void FormatDisassemblyLine(bool print, char* line, size_t size);
// Prints a newline, then "name:" when a symbol starts at the address (or,
// with allowOffset, "name+offset:" for the nearest symbol below it);
// 1 when it printed a name.
int PrintSymbolLabel(u32 address, bool allowOffset);

// The body of "U" (mode 0) and "V" (mode 4).
enum ShowCodeMode { ShowCodeDisassembly = 0, ShowCodeSource = 4 };
void ShowCodeAt(int mode);
// The "U" with "X" listing.
void ListMixed();
