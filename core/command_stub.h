// The line reader and the console requests until the macro store and the
// line editor exist; ExecuteLine is the executor's (execute_line.h).
#pragma once

// Reads one keyboard line into LineBuffer and CommandLine (characters until
// Enter, BS edits) and points ParsePointer at it.
void ReadCommandLine();
// The last line the line editor completed, as typed (the executor rebuilds
// LineBuffer and CommandLine from it).
extern char KeyboardLine[256];
// Runs the line in LineBuffer; returns its error word.
int ExecuteLine();
// Carries out an internal command left in the key-code slot.
void RunConsoleRequest();
