// Stand-ins for the inspect, watch and source-file services of the console requests.
#include "core/console/console_request_seam.h"

#include "core/runtime/core_status.h"

void InspectSharedText() { SetCoreStatus(2, StatusString); }  // 723 "ｲﾝｽﾍﾟｸﾄできません"

int AddWatchFromSharedText() { return 1; }

bool ShowSourceFileLine(const char*, u32) { return false; }
