// A go that runs in the background: polled from the key wait, the macro
#pragma once
#include "core/runtime/core_types.h"

void FinishTargetStop();
