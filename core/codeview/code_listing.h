// "U" shows disassembly in the code area, "U" followed by "X" lists symbols
// and disassembly in the command area, "V" shows a source file in the code
// area.
#pragma once
#include "core/runtime/core_types.h"

void CmdUnassemble();
void CmdView();
