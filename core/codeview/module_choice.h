// The module dialog's list (the source modules sorted by file name), the
// module shown from it, and the step to the next module's file.
#pragma once
#include "core/runtime/core_types.h"

// The module's file name into buffer (size bytes), without its directory
// when module names carry one; the bytes copied with the terminator, 0
// when there is no such module.
u32 CopySourceFileName(u32 module, char* buffer, u32 size);
// The module dialog (request 2): a chosen module other than the one shown,
// or any module while the view shows disassembly, is shown in source mode.
void SelectModule();
// Shows the module's file from its first line unless it is already shown
// in source mode; false when the file cannot be shown.
bool ShowModule(u32 module);
// In source mode shows the module after the one shown (after the last, the
// first; a module whose file cannot be read is passed over).
void ShowNextModule();
