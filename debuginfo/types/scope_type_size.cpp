// The type sizes that the local-variable search of the store asks for.
#include "debuginfo/store/local_search_seams.h"

#include "debuginfo/types/type_size.h"

u32 ScopeTypeSize(u32 type) { return TypeSize(type); }
