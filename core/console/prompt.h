// The command prompt: its character and how it is printed.
#pragma once
#include "core/runtime/core_types.h"

extern u16 PromptChar;
// A newline unless the last output was one, then the prompt on the last row.
void PrintPrompt();
