// Stand-ins for the DWARF 1 and vendor debug readers and the source
// information reader until they are built: such sections are not read (no
// error), so a load gives the ELF symbols only.
#include "debuginfo/loaders/debug_readers.h"

void ReadSourceInfo() {}
int ReadDwarf1Info() { return 0; }
int ReadVdebugInfo() { return 0; }
int ReadVdebugLines() { return 0; }
