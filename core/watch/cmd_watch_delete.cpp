// "Y": deletes watch entries by number ("1,3") or all of them ("*").
#include "core/watch/cmd_watch_delete.h"
#include "core/runtime/number_list.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/target/run_state.h"
#include "core/watch/watch_list.h"

void CmdWatchDelete() {
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return;
  }
  if (WatchCount == 0) return;
  u16 numbers[NumberListCapacity];
  const int count = ParseNumberList(numbers, WatchCount, NumberListCapacity);
  if (count < 0) return;  // message 13 reported, nothing deleted
  DeleteWatchEntries(numbers, count);
  // Through the synchronous bridge the window that asked refreshes itself:
  // a request left behind would turn the bridge's answer into a failure
  // status.
  if (!ServiceActive) RaiseGuiRequest(RequestRefreshAll);
}
