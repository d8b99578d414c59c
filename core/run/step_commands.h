// "T" and "P": stepping by instruction (into or over calls) or by source
// line; the Trace and Step keys.
#pragma once
#include "core/runtime/core_types.h"

void CmdTrace();
void CmdStepOver();
