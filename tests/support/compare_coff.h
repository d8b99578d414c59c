// Test helper: the format-comparison program (tests/fixtures/formats/
// compare.c) described in COFF, with the code, data and global symbols of
// its GCC build so that the COFF program runs as the ELF one does.
#pragma once
#include <string>

#include "tests/support/coff_writer.h"

// The description; empty when the ELF build cannot be read.
coffwriter::Program CompareProgramInCoff();
// The GCC build's path.
std::string CompareElfPath();
