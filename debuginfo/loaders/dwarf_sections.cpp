// The DWARF 2 sections of one load, the units' compilation directories and
// the line programs of units whose code the linker dropped.
#include "debuginfo/loaders/dwarf_sections.h"

#include <map>
#include <set>
#include <string>

#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/section_fetch.h"

// Holds the section bytes of one load, with two side tables keyed by line program offset:
// compilation directories and dropped-code marks. Loading the info sections empties both tables,
// so notes have to be made after that load and looked up before the line section is released,
// which empties them again. All of it is shared state, so two loads cannot overlap.
Dwarf2SectionData Dwarf2Sections;

namespace {
std::map<u32, std::string> CompilationDirectories;
std::set<u32> DroppedCodePrograms;
}  // namespace

int LoadDwarf2InfoSections() {
  CompilationDirectories.clear();
  DroppedCodePrograms.clear();
  // The chain stops at the first section that fails, and the later ones are then not fetched.
  const bool ok = FetchLoaderSection(DebugInfoSection, Dwarf2Sections.info) &&
                  FetchLoaderSection(DebugAbbrevSection, Dwarf2Sections.abbrev) &&
                  FetchLoaderSection(DebugLocSection, Dwarf2Sections.loc) &&
                  FetchLoaderSection(DebugStrSection, Dwarf2Sections.str) &&
                  FetchLoaderSection(DebugRangesSection, Dwarf2Sections.ranges);
  return ok ? 0 : 2;
}

void ReleaseDwarf2InfoSections() {
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  std::vector<u8>().swap(Dwarf2Sections.info);
  std::vector<u8>().swap(Dwarf2Sections.abbrev);
  std::vector<u8>().swap(Dwarf2Sections.str);
  std::vector<u8>().swap(Dwarf2Sections.ranges);
}

int LoadDwarf2LineSection() { return FetchLoaderSection(LineSection, Dwarf2Sections.line) ? 0 : 2; }

void ReleaseDwarf2LineSection() {
  std::vector<u8>().swap(Dwarf2Sections.line);
  CompilationDirectories.clear();
  DroppedCodePrograms.clear();
}

void ResetDwarf2Sections() {
  Dwarf2Sections = Dwarf2SectionData{};
  CompilationDirectories.clear();
  DroppedCodePrograms.clear();
}

const char* Dwarf2CompilationDirectory(u32 lineOffset) {
  auto it = CompilationDirectories.find(lineOffset);
  // The pointer is into the map's own string, so it lasts only until the tables are emptied or the
  // offset is noted again.
  return it == CompilationDirectories.end() ? nullptr : it->second.c_str();
}

void NoteDwarf2CompilationDirectory(u32 lineOffset, const char* directory) {
  if (directory != nullptr) CompilationDirectories[lineOffset] = directory;
}

bool Dwarf2DroppedCodeAtZero(u32 lineOffset) { return DroppedCodePrograms.count(lineOffset) != 0; }

void NoteDwarf2DroppedCodeAtZero(u32 lineOffset) { DroppedCodePrograms.insert(lineOffset); }
