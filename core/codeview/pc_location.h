// Bringing the PC into the code area after a stop: the row that already
// shows it is highlighted, otherwise the area is drawn from the PC; the
// front end may first move the location to its other code window.
#pragma once
#include "core/runtime/core_types.h"

// Brings the PC into view in the code area.
void ShowPcLocation();
