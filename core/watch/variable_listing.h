// The listings of variables: locals of each enclosing scope, the file's
// statics and the globals, on the console, as Local-window lines or as a
// caller's arguments in the back trace.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/value_record.h"
#include "debuginfo/values/listing_mode.h"

// Every variable matching the pattern around the scope address; the number
// of lines printed.
u32 ListMatchingVariables(const char* pattern, u32 scopeAddress);
// The listings answer 1 when the user stopped, 2 for a wildcard match,
// else 0.
int ListScopeVariables(u32 address, const char* pattern);
int ListBlockVariables(u32 scopeIndex, const char* pattern);
int ListFileStatics(u32 address, const char* pattern);
int ListGlobalVariables(const char* pattern);
// The paged newline (core/console/paged_newline.h) and the wildcard matcher
// (core/commands/wildcard_match.h) are the command language's.
// 0 not printed, 1 stopped or exact match, 2 wildcard match.
int PrintVariableLine(ValueRecord* value, const char* pattern, const char* name);
// A scope record as a located value (its place computed in the selected
// frame where it is one).
ValueRecord ValueOfRecord(const ScopeRecord& r);
// The variable of the record (its value v) takes the place the call left
// its argument in (NextArgumentPlace's location, at a function's first
// instruction): a register, a stack word, the registers and the stack
// together, or none (kUnknownArgumentPlace: no value).
void PlaceCallArgument(ValueRecord* v, const ScopeRecord& r, u32 location, const ArgumentPlaces& places);
