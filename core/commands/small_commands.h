// The small built-in commands (cmd_<name>.cpp) and the state of theirs that a
// restart of the core resets.
#pragma once
#include "core/runtime/core_types.h"
#include "core/codeview/code_view_stack.h"

// TIME's lap reference: unset until the first use.
void ResetLapReference();
// The %QMV switch; no other command reads it.
extern u16 SystemDebugMode;

// EXIT and Q: ask the front end to end the debugger.
void CmdExit();
// HELP: help with the context of a command.
void CmdHelp();
// PRMPT: the command prompt text.
void CmdPrompt();
// %QMV: the system debug switch.
void CmdQmv();
// N: the display radix.
void CmdRadix();
// TIME: the time of day and the lap since the last TIME.
void CmdTime();
// OPTION: case distinction of symbol names.
void CmdOption();
// VER (the banner) and MEM.
void CmdVersion();
void CmdMem();
