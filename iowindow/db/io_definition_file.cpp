// The chip-code-to-file table of the definition files and their directory.
#include "iowindow/db/io_definition_file.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "core/target/emulator_config.h"

namespace {
// Each file with the chip codes it serves (unused slots hold 0xFFFF).
struct ChipFile {
  u16 codes[3];
  const char* name;
};
constexpr u16 kNone = 0xFFFF;
const ChipFile kChipFiles[] = {
    {{0, 6, 15}, "KSTV851.IO"},          {{7, 12, kNone}, "KSTV852.IO"},     {{5, 8, kNone}, "KSTV853.IO"},
    {{9, 13, kNone}, "KSTV854.IO"},      {{16, 19, kNone}, "KSTV831.IO"},    {{28, 29, kNone}, "KSTV832.IO"},
    {{22, kNone, kNone}, "KSTV850SA1.IO"}, {{47, kNone, kNone}, "KSTV850SB1.IO"}, {{50, kNone, kNone}, "KSTV850EMA1.IO"},
    {{51, kNone, kNone}, "KSTV850EIA1.IO"}, {{83, kNone, kNone}, "KSTV850EME2.IO"}, {{53, 54, kNone}, "KSTVR4122.IO"},
    {{70, 71, kNone}, "KSTVR4131.IO"},   {{72, 73, kNone}, "KSTVR4181A.IO"}, {{67, 68, kNone}, "KSTARM9.IO"},
    {{77, 78, kNone}, "KSTARM925.IO"},
};
std::string Directory;
}  // namespace

const char* IoDefinitionFileNameFor(u32 chipCode) {
  for (const ChipFile& file : kChipFiles)
    for (u16 code : file.codes)
      if (code != kNone && code == chipCode) return file.name;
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
