// The line executor: every line that reaches the core, typed, read from a
// command file, produced by a macro or handed over by the front end, is split
// into its comma-separated arguments and run as a macro definition, an
// emulator pass-through, a block end, an assignment or a command.
#pragma once
#include "core/runtime/core_types.h"
#include "core/runtime/line_state.h"

// Runs the line in LineBuffer; returns its error word (0 success).
int ExecuteLine();
// Splits LineBuffer into Arguments; a format error aborts with message 2.
void SplitArguments();
void ExecuteStatement();
void LookupAndRun();
// Runs a built-in command on the rebuilt line: ParsePointer stands right
// behind the command's name.
void RunBuiltinCommand(u8 opcode, u32 nameLength);
// True when text is an assignment "name=value" for the register command.
bool IsAssignmentStatement(const char* text);
// The command loop's recovery after an abort: the line that was abandoned
// counts as failed and a handler's break code does not outlive it.
void ResetExecutorAfterAbort();
// Puts the executor, the small commands and the bridge back to their values
// at load (for a restart of the core).
void ResetCommandState();
