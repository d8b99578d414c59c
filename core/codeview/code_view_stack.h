// UPUSH, UPOP and UEND: a stack of code-area addresses in disassembly mode.
#pragma once
#include "core/runtime/core_types.h"

void CmdUPush();
void CmdUPop();
void CmdUEnd();

constexpr u32 CodeViewStackSize = 8;
// The code-view address stack of UPUSH, UPOP and UEND (oldest first).
u32 CodeViewStackCount();
u32 CodeViewStackAt(u32 index);
void ResetCodeViewStack();
