#include "core/command_handlers.h"
#include "core/parse.h"
#include "core/startup.h"

// PRMPT c: the first character above blank becomes the prompt.
void CmdPrompt() {
  u8 c = static_cast<u8>(*SkipBlanks());
  if (c > ' ') PromptChar = c;
}
