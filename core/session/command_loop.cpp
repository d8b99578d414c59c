// The command loop: prompt, read a line, run it, and recover after an abort.
#include "core/runtime/abort_point.h"
#include "core/console/console_output.h"
#include "core/commands/execute_line.h"
#include "core/runtime/coroutine.h"
#include "core/console/screen_regions.h"
#include "core/console/prompt.h"
#include "core/session/startup.h"
#include "core/macros/macro_runner.h"
#include "core/run/background_run.h"
#include "core/run/run_keys.h"
#include "core/console/text_screen.h"

void CommandLoop() {
  for (;;) {
    try {
      FinishTargetStop();
      GiveKeysBackAfterBreakCommand();
      RecoverAfterAbort();
      bool promptShown = LastOutputChar == PromptChar && ConsoleScreenState.cursorColumn == 1 &&
                         ConsoleScreenState.cursorRow == ScreenRows - 1;
      for (;;) {
        if (!promptShown) PrintPrompt();
        promptShown = false;
        ReadCommandLine();
        MarkCommandLoopReady();
        ExecuteLine();
      }
    } catch (const CoreAbort&) {
    }
    // The command loop is the abort point: switched regions are undone and
    // output returns to the command area; the abandoned line's error and
    // break code do not outlive it.
    ResetExecutorAfterAbort();
    RestoreScreenRegions(0);
    RestoreCommandArea();
  }
}
