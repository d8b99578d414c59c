// Stand-ins for the side panel, the symbol index and the code view's inspect and watch at the cursor, as far as the key handlers use them.
#include "core/keys/key_command_seam.h"

#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"

void InspectUnderCursor() { SetCoreStatus(2, StatusString); }  // 723 "ｲﾝｽﾍﾟｸﾄできません"

void WatchUnderCursor() { SetCoreStatus(4, StatusString); }  // 725 "ｳｫｯﾁ登録できません"

void RedrawSidePanelIfPending() {}

void ReportBackgroundAccessFailure() {}

const char* (*GlobalSymbolNameAt)(u32 index) = nullptr;
