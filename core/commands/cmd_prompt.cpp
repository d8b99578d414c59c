// PRMPT: the command prompt text.
#include "core/commands/small_commands.h"
#include "core/runtime/parse.h"
#include "core/console/prompt.h"

// PRMPT c: the first character above blank becomes the prompt.
void CmdPrompt() {
  u8 c = static_cast<u8>(*SkipBlanks());
  if (c > ' ') PromptChar = c;
}
