// "L", "LS" and "LA": load a program (and its symbols) from a file; the
#pragma once
#include "core/runtime/core_types.h"

void CmdLoad();
