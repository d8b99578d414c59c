// The Local window's lines: the variables of the PC's function scopes,
// each followed by the child lines of its expansion, with a cache that
// keeps the view and the expanded lines of the last five functions.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/types/value_record.h"

// Bit 0: the Local window shows each variable's location.
extern u16 LocalViewFlags;

// Rebuilds the lines; the line count (LocalLineCount). The window's top
// and selected lines are taken from the cache when the PC has moved to
// another function.
int RefreshLocalLines(u16* topLine, u16* selectedLine);
// One variable's Local-window line (and its children) at the end of the
// lines being built; the variable listings call it while they print window
// lines. expression names the variable (its name, or the "owner::name"
// that finds it where its name alone finds another).
void AddLocalWindowLine(ValueRecord* value, const char* name, const char* expression);
// A caption line (the function or inlined function whose variables follow
// inside an inlined body): no value, nothing to expand, inspect or watch.
void AddLocalWindowCaption(const char* caption);
// Forgets the cache and the current function (a new program).
void ResetLocalLineCache();
