// Reading a whole section of the file being loaded.
#include "debuginfo/loaders/section_fetch.h"

#include "debuginfo/loaders/loader_files.h"

// Reads a section in one call, after checking its range against the file, so a bad size is refused
// before the buffer is allocated for it.
bool FetchLoaderSection(const ElfSectionSlot& slot, std::vector<u8>& out) {
  out.clear();
  if (slot.size == 0) return true;
  if (!LoaderSectionInFile(slot)) return false;
  out.resize(slot.size);
  return LoaderReadAt(LoaderContents, slot.offset, out.data(), slot.size);
}

bool LoaderSectionInFile(const ElfSectionSlot& slot) { return slot.size == 0 || InLoaderFile(slot.offset, slot.size); }
