// The definition files' conditional preprocessor: #if, #ifdef, #ifndef,
// #elif, #else, #endif and #define over integer expressions, writing one
// output line for every input line into a temporary file.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 IfdefSymbolLimit = 100;
constexpr u32 IfdefNamePoolSize = 8192;
constexpr u32 IfdefLineLimit = 1023;       // characters of one line
constexpr u32 IfdefConditionSlots = 100;   // at most 98 conditionals open

enum IfdefResult : int {
  IfdefOk = 0,
  IfdefSymbolsFull,     // "Symbol Area Full": the 101st symbol or a full name pool
  IfdefNestingTooDeep,  // a 99th conditional open at once
  IfdefLineTooLong,     // a line (or an undecided line with its names replaced) over the limit
  IfdefWriteFailed,     // the temporary file could not be written
};

// Prepares a run: empties the symbols, opens the definition file at path
// (found case-insensitively) and creates the temporary output file. The
// output's handle, or -1 (nothing is left open then).
i32 IfdefOpen(const char* path);
// Defines a symbol from "name value" as a #define line would.
void IfdefPredefine(const char* text);
// Processes the whole input, closes it and rewinds the output for the
// reader. IfdefOk, or the failure; the run stops at the failing line.
int IfdefFinish();
// The input line of the failure (from 1), 0 when it was no line's.
u32 IfdefErrorLine();
// Closes the output if it is open.
void IfdefCloseOutput();
i32 IfdefOutputHandle();

// The newest definition of a name; false when it is not defined.
bool IfdefLookup(const char* name, u32 length, u32* value);
// Evaluates an expression over the symbols; *undecided is set when the
// text holds something that cannot be evaluated (the value is what was
// computed up to there).
u32 IfdefEvaluate(const char* text, u32 length, bool* undecided);
