// The saved break-point list: built as text before a program load (and by
// "BS"), replayed through "BP" afterwards (and by "BL").
#pragma once
#include "core/runtime/core_types.h"

// Break points: apply the saved list again; save the list as text.
void ApplySavedBreakList();
void SaveBreakListText();
