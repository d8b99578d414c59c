// A restart of the core puts the executor, the small commands and the
// bridge back to their values at load.
#include "core/run/break_table.h"
#include "core/events/event_tables.h"
#include "core/events/realtime_monitor.h"
#include "core/events/trace_mode.h"
#include "core/syscall/system_call_files.h"
#include "core/syscall/system_call_service.h"
#include "core/trace/trace_view.h"
#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/commands/execute_line.h"
#include "core/codeview/listing_commands.h"
#include "core/memory/memory_dump.h"
#include "core/memory/memory_entry.h"
#include "core/target/memory_map.h"
#include "core/console/paged_newline.h"
#include "core/runtime/pending_input.h"
#include "core/run/periodic_target_check.h"
#include "core/run/run_control.h"
#include "core/commands/small_commands.h"
#include "core/target/target_run_state.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"

// Sets the scattered globals of the executor, code view, run control, events, memory commands and
// system calls back to their start values in one pass. Plain variables are assigned directly,
// while larger state goes through the reset call of the part that keeps it. Only what is named
// here is cleared by this call.
void ResetCommandState() {
  // An empty string needs just its terminator; the bytes after it stay as they were.
  LineBuffer[0] = 0;
  ArgumentCount = 0;
  HelpContext = 0;
  CommandBreakCode = 0;
  LastCommandError = 0;
  // With 0 here CommandNotBuilt gives the command error instead of aborting to the bridge.
  ServiceActive = 0;
  CodeViewAddress = 0;
  CodeViewMode = 0;
  AssembleAddress = 0;
  SourceStepMode = 0;
  TargetRunState = 0;
  ResetRunControl();
  ResetBreakTable();
  ClearMemoryMap();
  ResetCodeViewStack();
  ResetCodeArea();
  ResetLapReference();
  DisarmPeriodicCheck();
  TargetFailureLatched = 0;
  PendingInputText = nullptr;
  EmptyDebugInfoStore();
  ResetMemoryDumpState();
  EnterAddress = 0;
  PagingLineCount = 0;
  PagingStopFlag = 0;
  ClearEventTables();
  ResetTraceMode();
  RealtimeRefreshTicks = 0;
  SystemCallEntry = 0;
  CloseSystemCallFiles();
  SystemDebugMode = 0;
  ResetTraceView();
}
