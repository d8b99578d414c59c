// The program's directory, taken from its first argument.
#include "frontend/app/program_directory.h"

#include <cstring>

#include "core/console/text_screen.h"

std::string ProgramDirectory;

std::string ProgramDirectoryOf(const char* argument0) {
  if (!argument0) return std::string();
  size_t n = std::strlen(argument0);
  size_t cut = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(argument0[i]);
    if (IsLeadByte(c) && i + 1 < n) {
      ++i;  // the trail byte is part of the character
      continue;
    }
    if (c == '/' || c == ':' || c == '\\') cut = i + 1;
  }
  return std::string(argument0, cut);
}
