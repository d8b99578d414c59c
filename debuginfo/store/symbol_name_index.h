// The global symbol names by index for the line editor's name completion:
// the live symbols (deleted ones left out) in the order they were added.
#pragma once
#include "core/runtime/core_types.h"

// The name of live symbol index (null past the end or without a store).
extern const char* (*GlobalSymbolNameAt)(u32 index);
