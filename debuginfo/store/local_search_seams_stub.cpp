// Stand-in for what the local variable search asks of the type language:
// type sizes come from it.
#include "debuginfo/store/local_search_seams.h"

#include "debuginfo/types/type_size.h"

u32 ScopeTypeSize(u32 type) { return TypeSize(type); }
