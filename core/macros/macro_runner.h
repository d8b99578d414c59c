// The macro language's line source and runner: where command lines come
// from (the built-in definitions, a break point's command, the running
// macro or block body, the keyboard), macro frames with %0 to %9, nesting,
// the stop byte, echo, and the recovery after an abort.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 MacroArgumentCount = 10;
constexpr u32 MacroNestingLimit = 15;  // a 16th level aborts with message 11

// A running macro or block body: its arguments (null when absent) and the
// next line of its text. Frames live on the core stack of their runner.
struct MacroFrame {
  const char* arguments[MacroArgumentCount];
  const char* next;
};
extern MacroFrame* CurrentMacroFrame;

// Running macro and block bodies (0 at command level).
u8 MacroNestingDepth();
// Running text macros (blocks not counted).
u8 TextMacroDepth();
// 0 none, 1 BREAK, 2 Esc (every enclosing body ends).
extern u8 MacroStopByte;
enum : u8 { StopNone = 0, StopBreak = 1, StopEscape = 2 };
// IF nesting and its copy (lower inside a branch entered through "}ELSE{").
extern u8 IfDepth;
extern u8 IfDepthCopy;
// 1: macro lines are echoed with the prompt.
extern u8 MacroEcho;
// Set by LOCATE: the next echoed line is not followed by CR.
extern bool LocateJustPlaced;
// Non-zero while a block body is read.
extern u8 BlockBodyReading;

// The definition reader: delivers the built-in definitions as lines.
void StartBuiltinDefinitions();
bool BuiltinDefinitionsActive();
// Puts the macro language's state back to its values at load (a restart):
// depths, frames, stop byte, echo, the command file and the output log.
void ResetMacroLanguage();

// 1 with the next line in LineBuffer, 0 when the current source has ended.
int ReadNextLine();
// The next command line into LineBuffer and CommandLine; ParsePointer at
// it. Aborts to the command loop when no line can be had.
void ReadCommandLine();
// Copies the next line of the current frame into LineBuffer with %0 to %9
// replaced; 0 at the end of the text. A line that would not fit aborts
// with message 9.
int SubstituteArguments();
// Runs a text macro with the current arguments as %0 to %9.
void RunMacro(const char* body);
// Runs a block body in a new frame with the given arguments.
void RunBlockBody(const char* body, const char* const* arguments, u32 count);
// Runs the current frame's lines; the 16th level aborts with message 11.
void RunMacroBody();
// After an abort: an interrupted definition is undone, block bodies of the
// abandoned statement released, depths and stop byte cleared.
void RecoverAfterAbort();
// Records where the free area stood when a statement at command level
// began to use it, so that an abort releases what it left there.
void NoteCommandLevelFreeArea();
// The statement at command level ended normally.
void EndCommandLevelStatement();

// The character of a waiting key, taken (the poll's result is not seen
// again), or 0.
u8 TakePolledKey();

void EchoString(const char* text);
void EchoChar(u8 c);
void EchoLine();

// A software break point's command, when one has just been hit: the text
// to run, or null. Run control fills it.
extern const char* (*TakeBreakPointCommand)();
