// The source reader's view of the store and the loader until they exist:
// no file shown, no program directory, no modules.
#include "debuginfo/source/source_reader_seams.h"

const char* CodeViewSourceFile() { return ""; }
const char* SourceProgramDirectory() { return ""; }
u32 SourceModuleIndexLength(const char*) { return 0; }
