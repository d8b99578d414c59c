// "L", "LS" and "LA": load a program (and its symbols) from a file; the
// progress goes to the console.
#include "core/program/cmd_load.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/progress_state.h"
#include "core/program/load_driver.h"

void CmdLoad() {
  ProgressState = 0;
  LoadCommandCore();
  if (LoadResult == 0 && LoadFlags == 0) {
    RaiseGuiRequest(RequestResetCodeViews);
    YieldToGui();
  }
}
