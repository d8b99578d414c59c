// The frame the user chose in the Back Trace window, as the code view's
// names take it.
#include "core/codeview/code_view_frame.h"

#include "core/stack/back_trace.h"
#include "core/stack/frame_walker.h"
#include "core/target/register_file.h"

namespace {
// The chosen frame's PC (0 none) and base, and where the target stood when
// it was chosen: a run or a changed register leaves another stack.
struct ChosenFrame {
  u32 pc;
  u32 frameBase;
  u32 stopPc;
  u32 stopSp;
};
ChosenFrame Chosen{};

bool StillChosen() {
  return Chosen.pc != 0 && Chosen.stopPc == ProgramCounter && Chosen.stopSp == RegisterFile.r[3];
}
}  // namespace

void ChooseBacktraceFrame(int n) {
  u32 pc = 0, frameBase = 0;
  if (!GetBacktraceFrame(n, &pc, &frameBase)) return;
  Chosen = {pc, frameBase, ProgramCounter, RegisterFile.r[3]};
}

void ForgetCodeViewFrame() { Chosen = {}; }

u32 CodeViewScope(u32 address, u32* frameBase) {
  *frameBase = 0;
  char name[128];
  u32 start = 0;
  if (!FindFrameFunction(address, &start, name, sizeof name)) return address;
  u32 chosenStart = 0;
  if (!StillChosen() || !FindFrameFunction(Chosen.pc, &chosenStart, name, sizeof name) || chosenStart != start)
    return start;
  *frameBase = Chosen.frameBase;
  return Chosen.pc;
}
