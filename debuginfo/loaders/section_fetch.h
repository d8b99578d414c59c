// A section of the file being loaded, read whole into memory.
#pragma once
#include <vector>

#include "core/runtime/core_types.h"
#include "debuginfo/loaders/elf_reader.h"

// The section's bytes into out (empty for an absent section); false when the
// section lies outside the file or cannot be read.
bool FetchLoaderSection(const ElfSectionSlot& slot, std::vector<u8>& out);
// Whether the section lies inside the file (an absent one does), without
// reading it.
bool LoaderSectionInFile(const ElfSectionSlot& slot);
