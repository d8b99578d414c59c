// Ending the program at once (a fatal start-up failure).
#pragma once

// The host's way to end the program; null: the process exits. A test
// driver records the code and returns, and the core then idles as after
// its exit command.
extern void (*ProgramExitHook)(int code);
[[noreturn]] void EndProgram(int code);
