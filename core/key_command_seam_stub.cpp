// Stand-ins for the run keys, the code area's cursor commands, the side
// panel and the symbol index, as far as the key handlers use them.
#include "core/key_command_seam.h"

#include "core/host_interface.h"
#include "core/key_reader.h"

void RunKeyCommand(KeyRunCommand) {}

u8 RunCursorCommandKey(int, bool, bool) {
  HostBeep();
  return 0;
}

void RedrawSidePanelIfPending() {}

void ReportBackgroundAccessFailure() {}

const char* (*GlobalSymbolNameAt)(u32 index) = nullptr;

void RunStartupCommandFile(const char* name) {
  static char text[300];
  u32 n = 0;
  text[n++] = '<';
  while (*name && n < sizeof text - 2) text[n++] = *name++;
  text[n++] = '\r';
  text[n] = 0;
  PendingInputText = text;
}
