// Stand-ins for the DWARF 1 and vendor debug readers until they are built:
// such sections are not read (no error), so a load gives the ELF symbols
// only.
#include "debuginfo/loaders/debug_readers.h"

int ReadDwarf1Info() { return 0; }
int ReadVdebugInfo() { return 0; }
int ReadVdebugLines() { return 0; }
