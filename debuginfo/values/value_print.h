// Printing an evaluated value: the full form of "?" and the inspect lines,
// the compact form of watch, local and back-trace lines, or a fetch.
#pragma once
#include "debuginfo/evaluator/value_record.h"
#include "debuginfo/values/inspect_source.h"

// Prints (modes PrintFull, PrintCompact) or fetches (PrintFetch) a value;
// returns the memory-fault state in force before the call.
u32 FormatValue(ValueRecord* value, i16 mode);
// Scalars, characters, booleans, pointers, enumerations, functions and
// floating-point values in their full form; an aggregate as '@' and its
// address.
void PrintValue(ValueRecord* value);
