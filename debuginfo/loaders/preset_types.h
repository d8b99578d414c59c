// The preset type file "__elfcom.elf": type-table and pool pages installed
// before the program's own types.
#pragma once

// 0; -1 when there is no file (no error); 2 for a bad or short file; 3
// when the store has no room.
int LoadPresetTypes(const char* objectPath);
