// "W": a watch entry from the command line (a memory range, or "?" and a
// C expression).
#include "core/watch/cmd_watch.h"
#include "core/watch/watch_list.h"

void CmdWatch() { AddWatch(WatchFromCommand, nullptr); }
