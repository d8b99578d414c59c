// %QMV: the system debug switch.
#include "core/runtime/parse.h"
#include "core/console/format_text.h"
#include "core/commands/small_commands.h"

u16 SystemDebugMode = 0;

// An operand that matches neither word leaves the mode unchanged, so the command then just prints
// the current setting.
void CmdQmv() {
  SkipBlanks();
  if (MatchKeyword("ON") == 0)
    SystemDebugMode = 1;
  else if (MatchKeyword("OFF") == 0)
    SystemDebugMode = 0;
  ConsolePrintf("\nSystem Debug Mode = O%s", SystemDebugMode ? "N" : "FF");
}
