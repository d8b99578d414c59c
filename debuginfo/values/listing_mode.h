// How the variable listings print values: the mode the value printers read.
#pragma once
#include "core/runtime/core_types.h"

// 0 console or window lines; 2 the back trace prints a caller's arguments
// (name=value in the compact form, separated by ',').
extern i16 LocalsListingMode;
