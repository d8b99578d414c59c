// Keys and command lines for the layers below the command language: the key
// reader and the macro runner set these at start-up.
#include "core/runtime/input_calls.h"

#include "core/runtime/parse.h"

namespace {
// Without a key reader and a macro runner no key arrives (Esc, as outside
// the coroutine) and every line read is empty.
u8 NoKey() { return 0x1B; }
u8 NoPolledKey() { return 0; }
void NoLine() {
  CommandLine[0] = 0;
  ParsePointer = CommandLine;
}
u8 NoMacros() { return 0; }
bool NoCommandFile() { return false; }
}  // namespace

CommandInputCalls CommandInput = {NoKey, NoPolledKey, NoLine, NoMacros, NoCommandFile};
