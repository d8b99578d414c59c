// The identifier or member expression under the code-view cursor, for
// inspecting and watching from the source view.
#pragma once
#include "core/runtime/core_types.h"

// Modes 0 and 1: the expression under the cursor into out (size bytes);
// false when the view shows no source or nothing selectable stands there.
// In mode 0 '[' and ']' under the cursor take the bracketed text like '('
// and ')'. (The interactive selection, mode 2, answers false.)
bool SelectExpressionInCodeView(char* out, u32 size, int mode);
// The same over one line of text with the cursor at column (0-based).
bool SelectExpressionInText(const char* text, u32 column, char* out, u32 size, int mode);
