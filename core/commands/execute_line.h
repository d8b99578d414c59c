// The line executor: every line that reaches the core, typed, read from a
// command file, produced by a macro or handed over by the front end, is split
// into its comma-separated arguments and run as a macro definition, an
// emulator pass-through, a block end, an assignment or a command.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 LineBufferSize = 1024;
// The text of the line being executed.
extern char LineBuffer[LineBufferSize];

constexpr u32 MaxArguments = 40;
// Argument texts (each NUL-terminated, copied out of the line); argument 0
// is the statement's first word and whatever follows it up to the first
// comma. Valid for ArgumentCount entries.
extern char* Arguments[MaxArguments];
extern u8 ArgumentCount;

// The body byte of the command being run minus 0x80 (1 while a macro is
// defined); the help key asks for help on it.
extern u16 HelpContext;
// 1 while an opcode handler runs; run control's stop reasons otherwise
// (0xFE background go, 0xFC forced break, 0xFF exit box).
extern i16 CommandBreakCode;
// The error word of the previous line.
extern i16 LastCommandError;

// Runs the line in LineBuffer; returns its error word (0 success).
int ExecuteLine();
// Splits LineBuffer into Arguments; a format error aborts with message 2.
void SplitArguments();
void ExecuteStatement();
void LookupAndRun();
// Runs a built-in command on the rebuilt line: ParsePointer stands right
// behind the command's name.
void RunBuiltinCommand(u8 opcode, u32 nameLength);
// Message 34 "コマンド エラー" (reported, not aborted); clears the help context.
void CommandError();
// True when text is an assignment "name=value" for the register command.
bool IsAssignmentStatement(const char* text);
// The command loop's recovery after an abort: the line that was abandoned
// counts as failed and a handler's break code does not outlive it.
void ResetExecutorAfterAbort();
// Puts the executor, the small commands and the bridge back to their values
// at load (for a restart of the core).
void ResetCommandState();
