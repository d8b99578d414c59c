// The 55 ms heartbeat: target-failure boxes, resuming the core, real-time
// refresh of the Memory and Watch windows, the status text, the legend and
// the address pane of the status bar.
#pragma once
#include "core/runtime/core_types.h"

// While set the heartbeat does nothing (the windows are going away).
extern u16 HeartbeatGuard;
// The id of the "System Error" box while it is open.
extern u16 SystemErrorBoxOpen;
// The status text shown and its mode (0 legend, 1 message, 2 core text).
extern u16 StatusTextCode;
extern u16 StatusMode;

// One tick (installed as the frame's heartbeat).
void CodeWindowHeartbeat();
// The heartbeat's counters as at start.
void ResetHeartbeat();
