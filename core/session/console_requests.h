// The console requests of the front end: internal commands in the key-code
// slot for scrolling, mouse clicks, inspect and watch, the code view, the
// Break window, jumps from window lines and the exit.
#pragma once
#include "core/runtime/core_types.h"

// Carries out an internal command left in the key-code slot.
void RunConsoleRequest();
