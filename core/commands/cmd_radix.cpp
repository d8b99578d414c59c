// N: the display radix.
#include "core/commands/small_commands.h"
#include "core/runtime/abort_with_error.h"
#include "core/runtime/parse.h"
#include "core/console/screen_services.h"
#include "core/keys/key_reader.h"

// N 16 or N 10: the radix of numbers typed and shown (matched as a prefix).
void CmdRadix() {
  SkipBlanks();
  if (MatchKeyword("16") == 0)
    DisplayRadix = 16;
  else if (MatchKeyword("10") == 0)
    DisplayRadix = 10;
  else
    AbortWithError(1);  // "データ指定が誤りです"
  RequestRefresh();
  PostKeyModeStatus();
}
