// Stand-ins for the stack walker and the type sizes that the local
// variable search asks for: no frame is found yet, and a type's size is
// that of its basic type (4 for table types).
#include "debuginfo/store/local_search_seams.h"

u32 FrameFlags = 0;
u32 FrameSize = 0;
u32 FrameBase = 0;

u32 UnwindToAddress(u32) { return 0; }

u32 ScopeTypeSize(u32 type) {
  static const u8 kBasicSizes[16] = {1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 0, 0, 0, 0, 1, 0};
  if (type == 0 || type >= 256) return 4;
  if (type & 0x60) return 4;  // a basic pointer
  return kBasicSizes[type & 0x0F];
}
