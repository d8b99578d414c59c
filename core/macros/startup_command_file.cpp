// How the key reader runs the start-up macro file "init.mcr".
#include "core/macros/startup_command_file.h"

#include "core/runtime/pending_input.h"

void RunStartupCommandFile(const char* name) {
  static char text[300];
  unsigned n = 0;
  text[n++] = '<';
  while (*name && n < sizeof text - 2) text[n++] = *name++;
  text[n++] = '\r';
  text[n] = 0;
  PendingInputText = text;
}
