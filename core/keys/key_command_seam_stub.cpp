// Stand-ins for the side panel and the symbol index, as far as the key handlers use them.
#include "core/keys/key_command_seam_stub.h"
#include "core/keys/key_command_seam.h"

void RedrawSidePanelIfPending() {}

void ReportBackgroundAccessFailure() {}

const char* (*GlobalSymbolNameAt)(u32 index) = nullptr;
