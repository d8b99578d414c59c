// The error word the I/O window's guard keeps.
#include "iowindow/db/io_guard.h"

i16* IoErrorWordSlot = nullptr;
