// The macro store as the executor sees it: entries "NAME\0BODY\0" in
// descending name order, the built-in commands among them as one-byte
// bodies, and the macro language's entry points.
#pragma once
#include "core/core_types.h"

// The first entry (store order) whose name is a prefix of text, text's
// letters taken in upper case; null when none. The entry's name is the
// returned text, its body follows the name's NUL.
const char* FindMacroByPrefix(const char* text);
const char* MacroEntryBody(const char* entry);
// Nesting depth of running macro and block bodies (0 at command level).
u8 MacroNestingDepth();
// "{name": defines a macro from the lines that follow.
void DefineMacro();
// A line that is "}" alone: ends a loop or IF block.
void CloseMacroBlock();
// Runs keyword code (0x82..0x9F) on the current arguments.
void RunKeyword(u8 code);
// Runs a text macro with the current arguments as %0 to %9.
void RunMacro(const char* body);
