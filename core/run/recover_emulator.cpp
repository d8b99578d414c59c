// After the user confirmed re-initialisation following a target failure.
#include "core/run/recover_emulator.h"

#include "core/runtime/abort_point.h"
#include "core/run/break_table.h"
#include "core/syscall/system_call_service.h"
#include "core/target/emulator_interface.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/run/periodic_target_check.h"
#include "core/target/emulator_config.h"
#include "core/target/target_run_state.h"
#include "core/console/text_screen.h"

void RecoverEmulator() {
  TargetRunState = 0;
  ErrorWord = 0;
  RunAbortBracket([] {
    if (PendingMessageId) return;
    SetPeriodicCheckPeriod(1000);
    InitEmulator(1);
    // The emulator forgot its breaks; the break table and the system-call
    // entry still hold them.
    SetAllEmulatorBreaks();
    if (SystemCallEntry) SetEmulatorBreak(SystemCallEntry);
  });
  RestoreCommandArea();
}
