// HELP: help with the context of a command.
#include "core/commands/small_commands.h"
#include "core/runtime/front_end_protocol.h"
#include "core/macros/macro_store.h"
#include "core/runtime/parse.h"

// HELP [word]: help on the command the word starts with (context 0: the
// contents).
void CmdHelp() {
  u16 context = 0;
  const char* operand = SkipBlanks();
  if (*operand) {
    if (const char* entry = FindMacroByPrefix(operand)) {
      u8 code = static_cast<u8>(MacroEntryBody(entry)[0]);
      context = code >= 0x80 ? static_cast<u16>(code - 0x80) : 0;
    }
  }
  CoreRequestBlock.params = {};
  CoreRequestBlock.params.help.context = context;
  RaiseGuiRequest(RequestHelp);
}
