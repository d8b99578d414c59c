// "T" and "P": stepping by instruction (into or over calls) or by source
#pragma once
#include "core/runtime/core_types.h"

void CmdTrace();
void CmdStepOver();
