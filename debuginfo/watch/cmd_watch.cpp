// "W": a watch entry from the command line (a memory range, or "?" and a
// C expression).
#include "core/commands/command_handlers.h"
#include "debuginfo/watch/watch_list.h"

void CmdWatch() { AddWatch(WatchFromCommand, nullptr); }
