// The core's entry and its command loop.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 SharedFileBufferSize = 4096;
extern char SharedFileBuffer[SharedFileBufferSize];

// The coroutine's entry: start-up, then the command loop. Never returns.
[[noreturn]] void InterpreterMain();
// The start-up steps before the command loop.
void RunStartup();
[[noreturn]] void CommandLoop();
// Restores the core's globals to their values at load (for a restart).
void ResetCoreForRestart();
