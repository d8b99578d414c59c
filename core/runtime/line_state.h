// The state of the line being executed that every part of the core reads: its
// text, its arguments, its help context and why a run must stop.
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
// Message 34 "コマンド エラー" (reported, not aborted); clears the help context.
void CommandError();
