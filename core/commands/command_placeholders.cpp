// Placeholders for the handlers of built-in commands whose parts of the core
// are not built yet: at the console each answers "コマンド エラー", through the
// synchronous bridge the "not available" status. Each part removes its
// handlers from here when it lands.
#include "core/commands/command_placeholders.h"
#include "core/commands/not_available.h"

void CmdOption() { CommandNotBuilt(); }
