// "A": assembles V850 instructions line by line into target memory, with
// labels, symbol assignments, comments, ORG and the DW/DD data lines.
#pragma once
#include "core/runtime/core_types.h"

void CmdAssemble();
