// placeholder
#include "debuginfo/loaders/debug_readers.h"

int ReadVdebugInfo() { return 0; }
int ReadVdebugLines() { return 0; }
