// The run keys: Go (F5), Return (Ctrl+F5), Come (F7), Trace (F8) and Step (F10).
#include "core/run/run_keys.h"
#include "core/runtime/code_view_state.h"
#include "core/run/cursor_commands.h"
#include "core/run/go_step.h"
#include "core/runtime/parse.h"
#include "core/target/target_run_state.h"

bool TargetIsRunning() { return (TargetRunState & 1) != 0; }

void RunKeyCommand(KeyRunCommand kind) {
  switch (kind) {
    case KeyRunGo: RunUntilBreak(0x80); break;
    case KeyRunReturn: RunUntilBreak(0x81); break;
    case KeyRunTrace: StepLoop(1, SourceStepMode, 1); break;
    case KeyRunStep: StepLoop(1, SourceStepMode + 1, 1); break;
    case KeyRunCome: ComeToCursor(); break;
  }
}
