// What the key handlers need from parts of the core that come later: run
// control (the run keys), the code area's cursor commands, the side panel,
// the background-access report and the symbol index for name completion.
// The versions
// in key_command_seam_stub.cpp stand in until those parts exist; each is
// replaced where its part is built.
#pragma once
#include "core/runtime/core_types.h"
#include "core/run/run_keys.h"

// The global symbol names in index order (null past the end); null while
// there is no debug-information store.
extern const char* (*GlobalSymbolNameAt)(u32 index);
