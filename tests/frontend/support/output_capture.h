// The core's output history as the GUI tests read it (the console's own
// header clashes with the window headers' scroll codes).
#pragma once
#include <string>

#include "core/runtime/core_types.h"

// The output history's write position now.
u32 OutputMarkNow();
// What the core printed since the mark (code page 932 bytes).
std::string OutputBytesSince(u32 mark);
