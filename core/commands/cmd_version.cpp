// VER (the banner) and MEM.
#include "core/commands/small_commands.h"
#include "core/console/banner.h"

void CmdVersion() { PrintBanner(); }

// MEM is accepted and does nothing.
void CmdMem() {}
