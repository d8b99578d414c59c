// The program loader's state that the readers share with the load driver,
// and the COFF reader's entry.
#include "debuginfo/loaders/load_state.h"

#include "core/runtime/progress_state.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/loader_files.h"

u8 LoadFlags = 0;
u32 LoadResult = 0;
u32 LoadCommandActive = 0;
i16 HasSourceModules = 0;

int LoadCoffFile(const char* path, int flags) {
  // COFF objects are not read yet: an ELF file is handed over to the ELF
  // reader with the handles open, anything else is a format error.
  if (OpenLoaderFiles(path) != 0) return LoadCannotOpen;
  ProgressTotal = LoaderFileSize;
  ProgressDone = 0;
  u8 magic[4] = {};
  if (!LoaderReadAt(LoaderFirstBytes, 0, magic, sizeof magic) || magic[1] != 'E' || magic[2] != 'L' || magic[3] != 'F') {
    CloseLoaderFiles();
    return LoadBadFormat;
  }
  return LoadElfFile(path, flags | 0x8000);
}
