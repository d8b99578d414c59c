/*
 * Ends the program through std::exit, or through a hook and then idling.
 */
#include "core/program_exit.h"

#include <cstdlib>

#include "core/coroutine.h"

void (*ProgramExitHook)(int code) = nullptr;

void EndProgram(int code) {
  if (!ProgramExitHook) std::exit(code);
  ProgramExitHook(code);
  IdleForever();
}
