// The run keys: Go (F5), Return (Ctrl+F5), Come (F7), Trace (F8) and Step (F10).
#include "core/run/run_keys.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/key_state.h"
#include "core/run/break_table.h"
#include "core/run/cursor_commands.h"
#include "core/run/go_step.h"
#include "core/runtime/parse.h"
#include "core/target/target_run_state.h"

namespace {
// The code area had the keys when a key's run stopped at a break point
// whose command the command loop is to run: it gets them back there.
bool KeysBackToCodeArea = false;

// A key's run that stopped at a break point with a command ends the wait
// for the command line, as a background stop does, so that the command
// loop runs the command next, as after a typed command.
void RunHitBreakCommandNext() {
  if (!HitBreakCommandPending() || !InsideInterpreter || KeyMode != 1 || KeyReaderDepth != 1) return;
  KeysBackToCodeArea = CodeViewFocus == 1;
  AbortToCommandLoop();
}
}  // namespace

bool TargetIsRunning() { return (TargetRunState & 1) != 0; }

void RunKeyCommand(KeyRunCommand kind) {
  switch (kind) {
    case KeyRunGo: RunUntilBreak(0x80); break;
    case KeyRunReturn: RunUntilBreak(0x81); break;
    case KeyRunTrace: StepLoop(1, SourceStepMode, 1); break;
    case KeyRunStep: StepLoop(1, SourceStepMode + 1, 1); break;
    case KeyRunCome: ComeToCursor(); break;
  }
  RunHitBreakCommandNext();
}

void GiveKeysBackAfterBreakCommand() {
  if (!KeysBackToCodeArea) return;
  KeysBackToCodeArea = false;
  CodeViewFocus = 1;
}
