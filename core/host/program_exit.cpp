// Ending the program at once (a fatal start-up failure).
#include "core/host/program_exit.h"

#include <cstdlib>

#include "core/runtime/coroutine.h"

void (*ProgramExitHook)(int code) = nullptr;

void EndProgram(int code) {
  if (!ProgramExitHook) std::exit(code);
  ProgramExitHook(code);
  IdleForever();
}
