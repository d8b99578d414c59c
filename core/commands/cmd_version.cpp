// VER (the banner) and MEM.
#include "core/runtime/banner.h"
#include "core/commands/command_handlers.h"

void CmdVersion() { PrintBanner(); }

// MEM is accepted and does nothing.
void CmdMem() {}
