// Stand-ins for the debug-section readers until they are built: the
// program's debug information is not read (no error), so a load gives its
// ELF symbols only.
#include "debuginfo/loaders/debug_readers.h"

void ReadSourceInfo() {}
int ReadDwarf1Info() { return 0; }
int ReadVdebugInfo() { return 0; }
int ReadVdebugLines() { return 0; }
