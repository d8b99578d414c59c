// Placeholders for the handlers of built-in commands whose parts of the core
#pragma once
#include "core/runtime/core_types.h"

void CmdOption();
