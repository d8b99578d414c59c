// Placeholders for start-up steps whose parts of the core come later: the
// debug-information store, the code area and run control. Each does
// nothing yet.
#include "core/runtime/startup_hooks.h"

#include "core/console/console_output.h"
#include "core/runtime/startup.h"

void DrawInitialCodeArea() {}
