// Inspecting from the core: an expression evaluated and handed to the
// front end for an Inspect window (request 1), printed on the command row,
// or, for a function name, its definition shown in the code area.
#pragma once
#include "core/runtime/core_types.h"

// The code address in whose scope the Inspect window's expressions are
// evaluated.
extern u32 WatchScope;
// The line handed over with request 1: " (type )expression = value".
constexpr u32 InspectLineSize = 200;
extern char InspectLineText[InspectLineSize];

// Inspects the expression in SharedTextBuffer in the scope of the address:
// mode 0 asks for an Inspect window, 1 prints the line on the command row,
// 2 both. Returns 1 when the expression evaluated, 2 when a function's
// source was shown, 0 when nothing could be inspected (status
// "ｲﾝｽﾍﾟｸﾄできません").
int InspectExpression(int mode, u32 scopeAddress);
// The expression under the code-view cursor (flag 0x8000: the one already
// in SharedTextBuffer), in the scope of the cursor's function; the low
// byte of the flags is the mode. 0 when there was nothing to inspect.
int InspectAtCursor(u16 flags);
