// How a break point's place was named when it was set: a source line (one
// address per copy of its code), a symbol and an offset, or an address;
// the text the saved list keeps to set it again in a rebuilt program.
#pragma once
#include "core/run/line_copies.h"
#include "core/runtime/core_types.h"

constexpr u32 kBreakOriginSize = 300;

enum class LineOperandKind { NotALine, Line, Bad };

// A source location alone (".file:line", ".line", ".symbol+n") at
// ParsePointer, followed by blanks and a ',' or the end: Line, the copies
// of its code into *copies, its origin text into origin and ParsePointer
// past it. With exact, a line without code of its own is Bad (the saved
// list sets a line again only where it has code). NotALine leaves
// ParsePointer as it was: the operand is an address expression.
LineOperandKind ParseLineOperand(LineCopies* copies, char* origin, u32 size, bool exact);
// The origin text of an address expression (text, length bytes) that gave
// the address: "name" or "name+0x10" when it is a symbol's name, with a
// number added or taken away, and the address lies between the symbol and
// the next one; else false (the break point is kept by its address).
bool SymbolOrigin(const char* text, u32 length, u32 address, char* origin, u32 size);
// The origin text of a source line: ".file:line", the name in double
// quotes where it holds a character that ends a name in an expression.
void FormatLineOrigin(char* origin, u32 size, const char* file, u32 line);

// F9 and a click in the code window on a source line: deletes the rows at
// the line's copies where any has one (1), else sets one at each (2), kept
// by the line; 0 when the line has no code of its own (nothing changes),
// -1 when the table or the emulator refused.
int ToggleLineBreakPoint(const char* file, u32 line);
