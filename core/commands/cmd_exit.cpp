// EXIT and Q: ask the front end to end the debugger.
#include "core/commands/small_commands.h"
#include "core/runtime/front_end_protocol.h"

// EXIT [anything]: the front end closes the program; the operand is ignored.
void CmdExit() { RaiseGuiRequest(RequestExit); }
