// Printing an evaluated value: the full form of "?" and the inspect lines,
// the compact form of watch, local and back-trace lines, or a fetch.
#pragma once
#include "debuginfo/types/value_record.h"
#include "debuginfo/values/inspect_source.h"

// Prints (PrintFull, PrintCompact) or fetches (PrintFetch) a value and
// records the first value printed since the capture began (InspectSource,
// ValueLocation); returns the memory-fault state in force before the call,
// which is also in force again afterwards. Arrays and structures print
// their compact body on one line in every mode; a body stops when the line
// is full or at unreadable memory.
u32 FormatValue(ValueRecord* value, i16 mode);
// FormatValue in the full form, or in the compact form while the back
// trace lists a caller's locals.
void PrintValue(ValueRecord* value);
// A 16-bit value in decimal without leading zeros (1 to 5 digits) and a
// NUL; out holds at least 6 bytes.
void FormatUnsigned16(char* out, u32 value);
