// Running a computed place's program in the selected frame: the variable's
// place (an address, a register) or its value (read-only), or no value.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/value_record.h"

// Makes v the value of a ScopeComputed record in the selected frame: an
// address computed from registers and memory is a place (LocAbsolute); a
// register alone the register; a value the program computes (or pieces of
// places and values, at most 8 bytes) a value without a place; anything it
// cannot compute there (an entry value whose call is unknown, memory
// outside the map, a program it does not keep) LocNoValue.
void ReadComputedValue(const ScopeRecord& record, ValueRecord* v);
// The same for a program by its pool handle (a file-scope static's
// constant): 0 or a bad handle gives no value.
void ReadComputedProgram(u32 program, ValueRecord* v);
// Runs a stored value program (a call's argument or its called address) in
// the selected frame: true with the value it computes.
bool ComputeValueProgram(u32 handle, u64* value);
