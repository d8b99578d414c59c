// Macro definitions "{NAME" ... "}" and the block bodies that the loop and
// IF keywords read: lines are asked for, split as command lines and stored
// in the macro store's free area, bounded by the text area.
#pragma once
#include "core/runtime/core_types.h"

// "{name" in Arguments[0]: defines or replaces the user macro.
void DefineMacro();
// Reads lines up to the '}' that closes the block (not stored) and stores
// them, each followed by CR, NUL-terminated, at destination (in the free
// area); the free pointer moves behind the text. The closing line stays in
// LineBuffer and Arguments. Aborts with message 9 when the text area is
// full, 10 when the input ends first, 2 on a format error.
char* ReadBlockBody(char* destination);
// The line starts with "{" or, in either case, with "WHILE{", "DO{",
// "IF{", "}ELSEIF{", "FOR{", "}ELSE{" or "REPEAT{" (blanks before it
// skipped).
bool LineOpensBlock(const char* line);
// Prompts "?" on a new line (inside a macro only with echo on) and reads
// the next line (ReadNextLine).
int AskLine();
// After an abort: undoes a definition that was being read; true when there
// was one.
bool UndoDefinitionInProgress();
void ForgetDefinitionInProgress();
