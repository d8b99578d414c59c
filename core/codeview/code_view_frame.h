// The frame whose lines the code view shows: the one the user chose in the
// Back Trace window, whose variables the names on its lines stand for.
#pragma once
#include "core/runtime/core_types.h"

// The frame of back-trace line n becomes the chosen one (nothing past the
// end).
void ChooseBacktraceFrame(int n);
// The code view shows the PC again: the innermost frame is the one.
void ForgetCodeViewFrame();
// The scope of a name on the code-view line at the address: the chosen
// frame's PC where that frame's function holds the address and the target
// has neither run nor moved its PC or stack pointer since the choice (its
// base into *frameBase, which ScopeFrameBase takes while the name is
// read); otherwise the start of the function holding the address (the
// address itself outside every function), whose innermost frame that
// names, and *frameBase 0.
u32 CodeViewScope(u32 address, u32* frameBase);
