// "A": assembles V850 instructions line by line into target memory, with
#pragma once
#include "core/runtime/core_types.h"

void CmdAssemble();
