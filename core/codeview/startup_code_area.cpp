// The code area as start-up leaves it: disassembly mode, drawn from the PC.
#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/target/register_file.h"
#include "core/codeview/startup_code_area.h"
#include "core/target/emulator_interface.h"

void DrawInitialCodeArea() {
  SetCodeViewMode(1);
  // Without a target there is nothing to read (the program ends then).
  if (!EmulatorConnected() || CodeAreaLastRow() < CodeAreaFirstRow()) return;
  CodeViewAddress = CurrentProgramCounter() & ~1u;
  DrawDisassembly(CodeRowInstruction);  // marks the PC's row and the break rows
}
