// Stand-ins for the side panel and the background-access report, as far as the
// key handlers use them.
#pragma once
#include "core/runtime/core_types.h"

// Draws the screen's side panel when a redraw of it is pending.
void RedrawSidePanelIfPending();
// Reports a target memory access that failed during a background run.
void ReportBackgroundAccessFailure();
