// The directory of the program's own executable, with its trailing '/'.
#pragma once
#include <string>

extern std::string ProgramDirectory;
// The first argument cut after its last '/' (a relative name without one
// gives ""); a double-byte character's trail byte is never a separator.
std::string ProgramDirectoryOf(const char* argument0);
