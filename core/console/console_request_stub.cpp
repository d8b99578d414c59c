// Stand-in for the console requests of the front end: scrolling of the
// command area (of the code area for the code windows) and the exit
// request; other internal commands are dropped.
#include "core/codeview/code_area.h"
#include "core/runtime/command_loop_calls.h"
#include "core/runtime/core_exit.h"
#include "core/runtime/front_end_protocol.h"
#include "core/console/output_history.h"

void RunConsoleRequest() {
  u16 code = KeySlots.keyCode;
  KeySlots.keyCode = 0;
  // The code windows (kinds 12 and 13) scroll the code area.
  if (code >= 0x8001 && code <= 0x8004 && (KeySlots.senderKind == 12 || KeySlots.senderKind == 13)) {
    ScrollCodeWindow(code);
    return;
  }
  switch (code) {
    case 0x8001: ScrollCommandArea(ScrollPageDown); break;
    case 0x8002: ScrollCommandArea(ScrollLineDown); break;
    case 0x8003: ScrollCommandArea(ScrollPageUp); break;
    case 0x8004: ScrollCommandArea(ScrollLineUp); break;
    case 0x8005: ScrollCommandArea(ScrollTop); break;
    case 0x8006: ScrollCommandArea(ScrollBottom); break;
    case 0xFFFF: ExitCore();
    default: break;
  }
}
