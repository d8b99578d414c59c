// What the console requests take from the value displays: the inspect and
// watch services (debuginfo/watch/inspect_expression.cpp).
#pragma once
#include "core/runtime/core_types.h"

// Evaluates the expression in SharedTextBuffer in the PC's scope and shows
// it in an Inspect window (request 1).
void InspectSharedText();
// Adds the expression in SharedTextBuffer to the watch list; 0 when it was
// added, non-zero when the list refused it.
int AddWatchFromSharedText();
