// The notices run control gives the task-debugging plug-in.
#include "core/target/plugin_notices.h"

#include "core/runtime/coroutine.h"

u16 PluginTargetRunning = 0;
void (*PluginStateNotice)(u32 code) = nullptr;

void NotifyPluginState(u32 code) {
  PluginTargetRunning = code == PluginNoticeRunStart ? 1 : 0;
  if (!PluginStateNotice) return;
  RunOutsideCall([code] {
    PluginStateNotice(code);
    return 0u;
  });
}
