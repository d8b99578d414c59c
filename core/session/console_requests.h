// The console requests of the front end: internal commands in the key-code
#pragma once
#include "core/runtime/core_types.h"

// Carries out an internal command left in the key-code slot.
void RunConsoleRequest();
