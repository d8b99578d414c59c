// Stand-ins for the stack walker that the local variable search asks for:
// no frame is found yet. Type sizes come from the type language.
#include "debuginfo/store/local_search_seams.h"

#include "debuginfo/types/type_size.h"

u32 FrameFlags = 0;
u32 FrameSize = 0;
u32 FrameBase = 0;

u32 UnwindToAddress(u32) { return 0; }

u32 ScopeTypeSize(u32 type) { return TypeSize(type); }
