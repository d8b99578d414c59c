// "X": the global symbols by address, optionally filtered by a wildcard
#pragma once
#include "core/runtime/core_types.h"

void CmdSymbolList();
