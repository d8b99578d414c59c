// The 32 define slots that the expression evaluator substitutes into C
// expressions: each text is a name, one blank and the replacement text.
// The state file keeps them between runs.
#pragma once
#include "core/runtime/core_types.h"

constexpr int DefineSlotCount = 32;
constexpr u32 DefineTextSize = 256;
extern char DefineSlots[DefineSlotCount][DefineTextSize];

// Sets slot n (cut to the slot's size at a character boundary); an empty
// or null text empties it.
void SetDefineSlot(int n, const char* text);
void ClearDefineSlots();
