// SYSC: the system-call service's entry.
#pragma once
#include "core/runtime/core_types.h"

void CmdSystemCall();
