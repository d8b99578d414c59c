#include "core/command_handlers.h"
#include "core/front_end_protocol.h"

// EXIT [anything]: the front end closes the program; the operand is ignored.
void CmdExit() { RaiseGuiRequest(RequestExit); }
