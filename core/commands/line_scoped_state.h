// The per-line state that the executor resets before every line.
#pragma once
#include "core/runtime/core_types.h"

// Per-line state of the evaluator, the key reader and the source echo.
void ResetLineScopedState();
