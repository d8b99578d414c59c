// Find in a console area: the command area's output history or the code
// area's rows, searched by the front end's find (request 4); the hit is
// brought into view and marked.
#pragma once
#include "core/runtime/core_types.h"

enum ConsoleFindFlags : u16 {
  FindNew = 0,    // the find dialog asks for the text
  FindAgain = 1,  // the newest text of the find history, no dialog
};

// Finds in the area that has the keys (the command area, or the code area
// in source or disassembly mode).
void FindInConsole(u16 flags);
