// The source reader's view of the store and the loader: the file the code
// view shows, the loaded program's directory and a module's line count.
#include "debuginfo/source/source_reader_seams.h"

#include "debuginfo/source/search_path.h"
#include "debuginfo/store/source_modules.h"

const char* CodeViewSourceFile() { return CurrentSourceFile; }

const char* SourceProgramDirectory() { return ProgramFileDirectory; }

u32 SourceModuleIndexLength(const char* file) {
  const u16 saved = CurrentModule;
  const SourceModule* m = FindModuleByName(file, 0);
  const u32 length = m != nullptr ? 20u * m->lineIndexCount : 0;
  CurrentModule = saved;
  return length;
}
