// The names of the system registers.
#pragma once
#include "core/runtime/core_types.h"

// Name of system register n, or "" when it has none.
const char* SystemRegisterName(unsigned number);
