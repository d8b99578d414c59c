// Placeholders for start-up steps whose parts of the core come later: the
// emulator connection, the macro store, the debug-information store, the
// code area and run control. Each does nothing yet.
#include "core/startup_hooks.h"

#include "core/console_output.h"
#include "core/startup.h"

void AllocMacroStore() {}
void InitDebugInfoStore() {}
void DrawInitialCodeArea() {}
void FinishTargetStop() {}
// Until the macro store exists, recovery only marks the prompt as the last
// output, as the macro store's recovery does.
void RecoverAfterAbort() { LastOutputChar = static_cast<u8>(PromptChar); }
