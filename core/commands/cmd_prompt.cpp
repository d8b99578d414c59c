// PRMPT: the command prompt text.
#include "core/commands/command_handlers.h"
#include "core/commands/parse.h"
#include "core/runtime/startup.h"

// PRMPT c: the first character above blank becomes the prompt.
void CmdPrompt() {
  u8 c = static_cast<u8>(*SkipBlanks());
  if (c > ' ') PromptChar = c;
}
