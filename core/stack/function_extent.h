// The code of a function as the stack walker follows it: the pieces it
// lies in (a function in pieces keeps its cold part apart) and its entry.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/scope_records.h"

constexpr u32 kFunctionPieceLimit = 8;
// Without another symbol above it a function is taken to run this far.
constexpr u32 kLastFunctionBytes = 0x10000;

struct FunctionExtent {
  u32 count;
  CodePiece pieces[kFunctionPieceLimit];
};

// The code of the function that starts at start: the pieces of its block
// when the debug information gives the function (in one piece or several),
// else from start up to the next symbol.
void FindFunctionExtent(u32 start, FunctionExtent* out);
bool InFunctionExtent(const FunctionExtent& extent, u32 address);
// The entry of the function in pieces that holds the address in a piece
// apart from its entry's: its first piece's start. 0 when the address lies
// in the entry's piece, in a function in one piece or in none.
u32 FunctionEntryInPieces(u32 address);
