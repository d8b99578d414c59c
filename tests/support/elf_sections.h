// Test helper: the bytes of a named section of an ELF32 file, for tests
// that feed debug sections to the readers directly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The section's contents; empty when the file or the section is missing.
std::vector<uint8_t> ReadElfSection(const std::string& path, const std::string& name);
// A file below the source tree's tests/fixtures.
std::string FixturePath(const std::string& relative);
