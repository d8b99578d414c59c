// The per-line state that the executor resets before every line.
#include "core/commands/line_scoped_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/target/target_run_state.h"

void ResetLineScopedState() {}
