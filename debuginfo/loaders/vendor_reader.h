// The vendor debug readers over sections already in memory
// (VdebugSections), as the ELF reader's entries run them.
#pragma once

// 0, 2 or 3, also left in DwarfError.
int ReadVdebugSections();
int ReadVdebugLineSection();
