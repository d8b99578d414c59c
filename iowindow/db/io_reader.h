// The definition language's reader: the first pass builds the tree at load
// time, the second the fields and values of one selected entry; help texts
// are read back from the preprocessed file.
#pragma once
#include "core/runtime/core_types.h"

// Loads the chip's definition file from the definition directory: the
// number of visible tree lines, or 0 on failure (the error state says why).
u32 IoLoadDefinitionFile();
// The same for a file given by its path.
u32 IoLoadDefinitionPath(const char* path);
// The second pass for the entry on a visible line (from 1), or for a node
// id when byId is set: 0, or -1 on failure (error 2 for a group or no node).
int IoParseEntryDetails(u32 lineOrId, bool byId = false);
// Help lines: positions the reader at a help position; then each call of
// IoNextHelpLine copies one line (at most size - 1 bytes and a NUL) and
// answers 1 for the last line, else 0.
void IoSeekHelp(u32 position);
int IoNextHelpLine(char* buffer, u32 size);
// Closes the temporary file (it has no name left to delete).
void IoCloseDefinition();
// The put format as stored: 'l' before the conversion, 'x' made 'X'.
void IoConvertPutFormat(const char* text, char* out, u32 size);
