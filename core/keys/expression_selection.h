// The interactive selection of an expression in the source view: the
// selection grows and shrinks with the cursor keys and is taken, inspected,
// watched or stored as a function key's string.
#pragma once
#include "core/runtime/core_types.h"

// Runs the selection from the cursor cell; true when Enter or "G" took it
// (the text in out, size bytes). Inspecting, watching or storing it as a
// user string ends the selection too, with false.
bool SelectExpressionInteractively(char* out, u32 size);
