// The Watch window's lines: each watch entry's line followed by the child
// lines of its expansion.
#pragma once
#include "core/runtime/core_types.h"

// Rebuilds the lines; the line count (WatchLineCount).
int RefreshWatchLines();
