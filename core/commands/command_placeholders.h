// Placeholders for the handlers of built-in commands whose parts of the core
// are not built yet: at the console each answers "コマンド エラー", through the
// synchronous bridge the "not available" status. Each part removes its
// handlers from here when it lands.
#pragma once
#include "core/runtime/core_types.h"

void CmdOption();
void CmdWrite();
void CmdRead();
