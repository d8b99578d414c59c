// "L", "LS" and "LA": load a program (and its symbols) from a file; the
// progress goes to the console.
#pragma once
#include "core/runtime/core_types.h"

void CmdLoad();
