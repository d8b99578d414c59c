// "U" shows disassembly in the code area, "U" followed by "X" lists symbols
#pragma once
#include "core/runtime/core_types.h"

void CmdUnassemble();
void CmdView();
