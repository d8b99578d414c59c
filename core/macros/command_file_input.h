// The command file that "<" opens: its bytes reach the core through the key
// reader as if typed. Ctrl+Z or the file's end closes it; a LF not preceded
// by CR counts as CR.
#pragma once
#include "core/runtime/core_types.h"

// Opens the file (found case-insensitively), closing any previous one.
// False when it cannot be opened.
bool OpenCommandFile(const char* name);
void CloseCommandFile();
bool CommandFileIsOpen();
// The next character of the command file, or -1 when it has ended (it is
// closed then) or none is open.
int NextCommandFileChar();
