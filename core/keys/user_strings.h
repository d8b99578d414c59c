// The user strings of the function keys 11 to 20: Shift+Ctrl+F1 to F10
// type them. The first is also the last search text of the find command.
#pragma once
#include "core/runtime/core_types.h"

constexpr int UserStringCount = 10;
// Each string is handed over through CommandText, so it holds at most that
// many bytes less the terminator.
constexpr u32 UserStringSize = 1024;
extern char UserStrings[UserStringCount][UserStringSize];

// Sets string n (0 to 9), cut to the size at a character boundary; an
// empty or null text clears it.
void SetUserString(int n, const char* text);
void ClearUserStrings();
// Copies string n into CommandText and makes it pending input; nothing for
// an empty string.
void TypeUserString(int n);
