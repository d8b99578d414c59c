// The frame words the local variable search reads (the frame itself comes
// from dwarf_frame.cpp until the stack walker exists). Type sizes come from
// the type language.
#include "debuginfo/store/local_search_seams.h"

#include "debuginfo/types/type_size.h"

u32 FrameFlags = 0;
u32 FrameSize = 0;
u32 FrameBase = 0;

u32 ScopeTypeSize(u32 type) { return TypeSize(type); }
