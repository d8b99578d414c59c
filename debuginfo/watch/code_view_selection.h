// What the watch list and the inspect request take from the code view's
// cursor commands: the identifier or member expression under the code-view
// cursor. code_view_selection_stub.cpp answers until those commands exist.
#pragma once
#include "core/runtime/core_types.h"

// Mode 0: the expression under the cursor into out (size bytes); false
// when there is none.
bool SelectExpressionInCodeView(char* out, u32 size, int mode);
