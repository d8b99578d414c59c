// Stand-in for the type sizes that the local variable search asks for: a
// type's size is that of its basic type (4 for table types).
#include "debuginfo/store/local_search_seams.h"

u32 ScopeTypeSize(u32 type) {
  static const u8 kBasicSizes[16] = {1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 0, 0, 0, 0, 1, 0};
  if (type == 0 || type >= 256) return 4;
  if (type & 0x60) return 4;  // a basic pointer
  return kBasicSizes[type & 0x0F];
}
