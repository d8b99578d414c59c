// "X": the global symbols by address, optionally filtered by a wildcard
// pattern, and the dumps of the store's tables ("%%GLOBAL%%", "%%LOCAL%%",
// "%%CHAIN%%", "%%LINE%%").
#pragma once
#include "core/runtime/core_types.h"

void CmdSymbolList();
