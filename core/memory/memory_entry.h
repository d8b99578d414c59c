// The memory entry: the "E" command, value lists of the current size and
// their verified writes (also the Memory window's data entry).
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 ValueListCapacity = 16;
// The address behind the last "E" entry.
extern u32 EnterAddress;

void CmdEnter();
// Parses the value list at ParsePointer into out (ValueListCapacity items:
// the value, or for "S" the single's bits, for "L" and "T" the double's
// bits); returns the number. A bad list sets ErrorWord.
int ParseValueList(u64* out);
// Parses the list and writes it from address with verification; returns
// the address behind the last value that took. Reports message 1 for a bad
// list (nothing written) and message 8 for a value that did not read back.
u32 WriteValueList(u32 address);

// Memory entry of the memory window: the size code of its view record and
// the entry parser writing the values at ParsePointer from address on;
// returns the address behind the last value. Unlike E it refuses (message
// 1, nothing written) a value that does not fit the item.
int MemoryViewSizeCode(const void* view);
u32 EnterMemoryValues(u32 address);
