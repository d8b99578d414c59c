// The "-B" value a program that did not fit the store would have needed.
#pragma once
#include "core/runtime/core_types.h"

// Reads the program's symbols again (nothing written to the target) under
// larger budgets until they fit; the smallest "-B" number found, or 0 when
// not even the largest budget holds them. The store is left empty.
u32 MeasureNeededAreaOption(const char* path);
