// Entry values: what a register held when the selected frame's function was
// entered, taken from its caller's call site and computed in the caller's
// frame, each frame's once for as long as the target stays stopped.
#pragma once
#include "core/runtime/core_types.h"

// The register's value at the entry of the selected frame's function: the
// value the call that made the frame gave it (GNU's call sites), computed
// in the caller's frame, itself perhaps from the caller's own entry values,
// as far as the call sites and the stack go. False when the caller, its
// call or the value is not known there, when the value needs a register
// the caller's frame does not know, and when the user pressed Esc during
// the command that asked (the rest of that command's entry values then
// have no value either). The selected frame is left as it was.
bool ReadEntryValue(u32 reg, u64* value);
