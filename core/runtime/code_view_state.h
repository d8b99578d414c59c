// The code area's view: what its first row shows and in which mode.
#pragma once
#include "core/runtime/core_types.h"

// The address of the code area's first row in disassembly mode.
extern u32 CodeViewAddress;
// 0 no view yet, 1 disassembly, 2 source.
extern i16 CodeViewMode;
// 2 when T and P step by source line, 0 by instruction.
extern i16 SourceStepMode;
// The source view's horizontal scroll: the first text column shown.
extern u16 SourceViewColumnOffset;
