// The line reader and the line executor until the macro store, the line
// editor and the command table exist.
#pragma once

// Reads one keyboard line into CommandLine (characters until Enter, BS
// edits) and points ParsePointer at it.
void ReadCommandLine();
// Runs one line; returns its error word.
int ExecuteLine();
// Carries out an internal command left in the key-code slot.
void RunConsoleRequest();
