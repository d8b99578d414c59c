// INIT and RESET: the emulator initialised again, the target reset.
#include "core/program/emulator_init_commands.h"
#include "core/runtime/parse.h"
#include "core/console/text_screen.h"
#include "core/events/event_tables.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/run/break_table.h"
#include "core/syscall/system_call_service.h"
#include "core/target/emulator_config.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "debuginfo/evaluator/evaluate.h"
#include "core/watch/watch_list.h"

void CmdInit() {
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return;
  }
  ErrorWord = 0;
  InitEmulator(1);
  if (ErrorWord || EmulatorFaulty) return;
  // The emulator forgot its breaks: the table empties with them, and so
  // does the system-call entry.
  SystemCallEntry = 0;
  ClearBreakTable();
  ClearEventTables();
  DeleteAllWatches();
  PendingMessageId = 0;
  DisplayRadix = 16;
  EvaluatorMode = 0;  // the evaluator idle
  RestoreCommandArea();
  RaiseGuiRequest(RequestRefreshAll);
}

void CmdReset() {
  ResetEmulator();
  ReadAllRegisters();
  RaiseGuiRequest(RequestRefreshAll);
}
