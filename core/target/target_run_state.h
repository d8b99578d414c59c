// Whether the target runs: 0 stopped, 1 running, 2 stop seen, 4 suspended
// for a memory access, 8 resuming; bit 0 means running.
#pragma once
#include "core/runtime/core_types.h"

extern u16 TargetRunState;

// While the target runs: status "ﾀｰｹﾞｯﾄCPUは実行中です" and 1; else 0.
int RefuseWhileRunning();
// 1 when the target is stopped; else status "現在使用できないコマンドです" and 0.
int CheckTargetStopped();

// 0 no run; 1 go; 2 step; 3 running again after a serviced system call;
// 4 stop requested.
extern u16 ExecutionMode;
