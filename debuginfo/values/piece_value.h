// A variable in pieces (a double in two stack slots, or a slot and a
// register) read into a value of its own.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/types/value_record.h"

// Reads every piece of a ScopePieces record in the selected frame into v:
// the value field holds its first word, the upper word field the second,
// and v has no place (it is read-only). false when its table is bad.
bool ReadPiecedValue(const ScopeRecord& record, ValueRecord* v);
