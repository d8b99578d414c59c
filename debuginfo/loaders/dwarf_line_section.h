// Runs every line program of the ".debug_line" bytes in Dwarf2Sections
// into source modules (ReadDwarf2Lines reads the section first); sets
// DwarfError.
#pragma once

void ReadDwarf2LineSection();
