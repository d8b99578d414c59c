// The DWARF 2 sections of one load and the units' compilation directories.
#include "debuginfo/loaders/dwarf_sections.h"

#include <map>
#include <string>

Dwarf2SectionData Dwarf2Sections;

namespace {
std::map<u32, std::string> CompilationDirectories;
}  // namespace

void ResetDwarf2Sections() {
  Dwarf2Sections = Dwarf2SectionData{};
  CompilationDirectories.clear();
}

const char* Dwarf2CompilationDirectory(u32 lineOffset) {
  auto it = CompilationDirectories.find(lineOffset);
  return it == CompilationDirectories.end() ? nullptr : it->second.c_str();
}

void NoteDwarf2CompilationDirectory(u32 lineOffset, const char* directory) {
  if (directory != nullptr) CompilationDirectories[lineOffset] = directory;
}
