// Reads the ".debug_info", ".debug_abbrev", ".debug_loc" and ".debug_str"
// bytes in Dwarf2Sections (ReadDwarf2Info reads them from the file first):
// 0, 2 or 3, also left in DwarfError.
#pragma once

int ReadDwarf2InfoSections();
