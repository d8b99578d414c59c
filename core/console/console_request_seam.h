// What the console requests need from parts of the core that come later:
// the inspect and watch services of the value displays. The versions in
// console_request_seam_stub.cpp stand in until those parts exist.
#pragma once
#include "core/runtime/core_types.h"

// Evaluates the expression in SharedTextBuffer in the PC's scope and shows
// it in an Inspect window (request 1).
void InspectSharedText();
// Adds the expression in SharedTextBuffer to the watch list; 0 when it was
// added, non-zero when the list refused it.
int AddWatchFromSharedText();
// Shows line of the named source file in source mode, the line a third of
// the area below the top; false when the file cannot be shown.
bool ShowSourceFileLine(const char* fileName, u32 line);
