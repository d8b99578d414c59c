// The identifier or member expression under the code-view cursor, for
// inspecting and watching from the source view.
#pragma once
#include "core/runtime/core_types.h"

// Modes 0 and 1: the expression under the cursor into out (size bytes);
// false when the view shows no source or nothing selectable stands there.
// In mode 0 '[' and ']' under the cursor take the bracketed text like '('
// and ')'. Mode 2 is the interactive selection (InteractiveSelection).
bool SelectExpressionInCodeView(char* out, u32 size, int mode);
// The interactive selection, which reads keys: set by the key layer; true
// when a text was taken into out.
extern bool (*InteractiveSelection)(char* out, u32 size);
// The source line of the cursor row (source mode) into line and the
// cursor's column in it; false when the row shows no line.
bool CursorSourceLine(char* line, u32 size, u32* column);
// The same over one line of text with the cursor at column (0-based).
bool SelectExpressionInText(const char* text, u32 column, char* out, u32 size, int mode);
// Letters, digits and '_'.
bool IsIdentifierChar(char c);
