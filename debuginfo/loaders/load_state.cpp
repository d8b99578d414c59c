// The program loader's state that the readers share with the load driver.
#include "debuginfo/loaders/load_state.h"

u8 LoadFlags = 0;
u32 LoadResult = 0;
u32 LoadCommandActive = 0;
i16 HasSourceModules = 0;
