// The region stack: output switched to the whole screen with its own
// attribute and width, and back.
#pragma once
#include "core/runtime/core_types.h"

constexpr int ScreenRegionStackSize = 3;

// restore 0: push and switch to the whole screen with the attribute; a
// fourth push is refused (returns false, nothing changes). restore 1: pop
// and switch back (nothing on an empty stack).
bool SwitchScreenRegion(i16 attribute, int restore);
int ScreenRegionDepth();
// Pops records until depth is left, restoring area, width and attribute.
void RestoreScreenRegions(int depth);
void ResetScreenRegions();
