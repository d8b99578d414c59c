// "Y": deletes watch entries by number ("1,3") or all of them ("*").
#pragma once
#include "core/runtime/core_types.h"

void CmdWatchDelete();
