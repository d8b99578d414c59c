// The chip-code-to-file table of the definition files and their directory.
#include "iowindow/db/io_definition_file.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "core/target/emulator_config.h"

namespace {
struct ChipFile {
  u16 codes[2];
  u16 count;
  const char* name;
};
const ChipFile kChipFiles[] = {
    {{0, 6}, 2, "KSTV851.IO"},      {{15, 15}, 1, "KSTV851.IO"},   {{7, 12}, 2, "KSTV852.IO"},
    {{5, 8}, 2, "KSTV853.IO"},      {{9, 13}, 2, "KSTV854.IO"},    {{16, 19}, 2, "KSTV831.IO"},
    {{28, 29}, 2, "KSTV832.IO"},    {{22, 22}, 1, "KSTV850SA1.IO"}, {{47, 47}, 1, "KSTV850SB1.IO"},
    {{50, 50}, 1, "KSTV850EMA1.IO"}, {{51, 51}, 1, "KSTV850EIA1.IO"}, {{83, 83}, 1, "KSTV850EME2.IO"},
    {{53, 54}, 2, "KSTVR4122.IO"},  {{70, 71}, 2, "KSTVR4131.IO"}, {{72, 73}, 2, "KSTVR4181A.IO"},
    {{67, 68}, 2, "KSTARM9.IO"},    {{77, 78}, 2, "KSTARM925.IO"},
};
std::string Directory;
}  // namespace

const char* IoDefinitionFileNameFor(u32 chipCode) {
  for (const ChipFile& file : kChipFiles)
    for (u16 i = 0; i < file.count; ++i)
      if (file.codes[i] == chipCode) return file.name;
  return "KSTV850.IO";
}

const char* IoDefinitionFileName() { return IoDefinitionFileNameFor(CpuId); }

void SetIoDefinitionDirectory(const char* directory) {
  Directory = directory ? directory : "";
  // later loads may change the current directory: keep the path absolute
  char cwd[PATH_MAX];
  if (Directory[0] != '/' && getcwd(cwd, sizeof cwd)) Directory = std::string(cwd) + "/" + Directory;
  if (Directory.back() != '/') Directory += '/';
}
const char* IoDefinitionDirectory() { return Directory.c_str(); }
