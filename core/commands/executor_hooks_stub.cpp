// Placeholders for the services of executor_hooks.h. State the parts have
// not built yet has nothing to reset, poll, suspend, invalidate or draw;
// services that would act on it answer as a command that is not built yet.
#include "core/runtime/exec_gui_request.h"
#include "core/commands/executor_hooks.h"
#include "core/commands/not_available.h"
#include "core/commands/parse.h"
#include "core/target/target_run_state.h"

void ResetLineScopedState() {}
