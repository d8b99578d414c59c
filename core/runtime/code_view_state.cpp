// The code area's view.
#include "core/runtime/code_view_state.h"

u32 CodeViewAddress = 0;
i16 CodeViewMode = 0;
i16 SourceStepMode = 0;
u16 SourceViewColumnOffset = 0;
