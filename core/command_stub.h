// The line reader and the console requests until the macro store and the
// line editor exist; ExecuteLine is the executor's (execute_line.h).
#pragma once

// Reads one keyboard line into LineBuffer and CommandLine (characters until
// Enter, BS edits) and points ParsePointer at it.
void ReadCommandLine();
// Runs the line in LineBuffer; returns its error word.
int ExecuteLine();
// Carries out an internal command left in the key-code slot.
void RunConsoleRequest();
