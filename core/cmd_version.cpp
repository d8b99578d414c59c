#include "core/banner.h"
#include "core/command_handlers.h"

void CmdVersion() { PrintBanner(); }

// MEM is accepted and does nothing.
void CmdMem() {}
