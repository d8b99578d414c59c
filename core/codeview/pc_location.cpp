// Bringing the PC into the code area after a stop: the row that already
// shows it is highlighted, otherwise the area is drawn from the PC; the
// front end may first move the location to its other code window.
#include "core/codeview/pc_location.h"
#include "core/codeview/code_area.h"
#include "core/codeview/code_view_frame.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/coroutine.h"
#include "core/target/register_file.h"
#include "core/runtime/front_end_protocol.h"
#include "core/run/go_step.h"
#include "core/codeview/jump_history.h"
#include "core/codeview/source_view.h"
#include "core/runtime/parse.h"
#include "core/console/screen_services.h"

namespace {
// Request 9: 1 when the front end wants the location in its other code
// window; it is then made the active one with request 8.
bool MovedToOtherCodeWindow(u32 pc) {
  if (!InsideInterpreter) return false;
  LineVisibleRequest& r = CoreRequestBlock.params.lineVisible;
  r.otherFile = 0;
  r.callDepth = static_cast<u32>(static_cast<u16>(StepCallDepth));
  r.pc = pc;
  r.answer = 0;
  RaiseGuiRequest(RequestLineVisible);
  if (CoreRequestBlock.params.lineVisible.answer != 1) return false;
  RaiseGuiRequest(RequestSwitchCodeWindow);
  return true;
}


void ShowPcInDisassembly(u32 pc, u32 firstAddress) {
  const bool otherWindow = MovedToOtherCodeWindow(pc);
  const int row = otherWindow ? -1 : FindInstructionRow(pc);
  if (row >= 0) {
    CodeViewAddress = firstAddress;
    MarkCodeRow(row, kPcRowAttribute);
    return;
  }
  CodeViewAddress = pc;
  DrawDisassembly(CodeRowInstruction);
  PushJumpHistory();
}
}  // namespace

void ShowPcLocation() {
  // The code view comes back to the PC: its names are the innermost frame's.
  ForgetCodeViewFrame();
  if (ScreenArea >= AreaWholeScreen) return;
  if (CodeAreaLastRow() < CodeAreaFirstRow()) return;
  const i16 savedError = ErrorWord;
  const u32 pc = CurrentProgramCounter() & ~1u;
  // Callers set CodeViewAddress to the PC; the shown view starts at the
  // first row.
  const u32 firstAddress = CodeViewMode == 1 ? CodeRowValue[CodeAreaFirstRow()] : pc;
  // Stepping by source line shows the PC's line; a PC without one (or
  // stepping by instruction) shows the disassembly, the step mode kept.
  const bool shown = SourceStepMode == 2 && ShowPcInSource(pc);
  if (!shown) {
    if (CodeViewMode != 1) {
      const i16 stepMode = SourceStepMode;
      SetCodeViewMode(1);
      SourceStepMode = stepMode;
    }
    ShowPcInDisassembly(pc, firstAddress);
  }
  ErrorWord = savedError;
  RequestRefresh();
}
