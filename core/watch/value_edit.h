// The Inspect window's edits: whether a value can be changed, the change
// itself, and the index range of a pointer or array view.
#pragma once
#include "core/runtime/core_types.h"

// 1 read-only, 0 writable (evaluated in WatchScope).
int IsValueReadOnly(const char* expression);
// Why the value cannot be changed: 0 when it can, else the message that
// says why (no value here, a value the debug information gives, an
// expression's result, a type not written as a whole, or the evaluator's
// refusal of the expression).
int ValueChangeRefusal(const char* expression);
// Evaluates an assignment text in WatchScope; 0 when it fails (the status
// names the evaluator's refusal, else "データ指定が誤りです"), 1 done.
int EvaluateAssignment(const char* text);
// "first" gives {first, first}; "first,last" gives {first, last + 1}, so
// last - first + 1 elements; a reversed range or a part without a value
// is refused (0, status "データ指定が誤りです").
int ParseIndexRange(const char* text, i32 pair[2]);
