// The command loop's line reader (macro_runner.h), the executor
// (execute_line.h) and the console requests.
#pragma once

// The next command line into LineBuffer and CommandLine; ParsePointer at it.
void ReadCommandLine();
// Runs the line in LineBuffer; returns its error word.
int ExecuteLine();
// Carries out an internal command left in the key-code slot.
void RunConsoleRequest();
