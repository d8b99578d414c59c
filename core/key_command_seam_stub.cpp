// Stand-ins for run control, the code area's cursor commands and the symbol
// index, as far as the key handlers use them.
#include "core/key_command_seam.h"

#include "core/host_interface.h"
#include "core/key_reader.h"

u8 RunCursorCommandKey(int, bool, bool) {
  HostBeep();
  return 0;
}

void RedrawSidePanelIfPending() {}

void ReportBackgroundAccessFailure() {}

const char* (*GlobalSymbolNameAt)(u32 index) = nullptr;

u16 CurrentHelpContext() { return 0; }
