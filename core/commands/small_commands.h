// State of the small built-in commands that a restart of the core resets.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 CodeViewStackSize = 8;
// The code-view address stack of UPUSH, UPOP and UEND (oldest first).
u32 CodeViewStackCount();
u32 CodeViewStackAt(u32 index);
void ResetCodeViewStack();
// TIME's lap reference: unset until the first use.
void ResetLapReference();
// The %QMV switch; no other command reads it.
extern u16 SystemDebugMode;
