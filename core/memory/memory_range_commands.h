// The range commands of target memory: move, fill, search and compare.
#pragma once
#include "core/runtime/core_types.h"

enum : int { RangeMove = 0, RangeFill = 1, RangeSearch = 2, RangeCompare = 3 };

// The shared operand parser and the four actions.
void MemoryRangeCommand(int kind);
// Copies count bytes in pieces of at most 256: forwards from the starts,
// or backwards from the last byte of both ranges (an overlapping move to a
// higher address). Stops at the first piece that could not be read or
// written (MemoryFault tells why); true when everything was copied.
bool MoveTargetMemory(u32 destination, u32 source, u64 count, bool backward);

void CmdSearch();
void CmdFill();
void CmdMove();
void CmdCompare();
