/*
 * Clears the run state and error, reinitialises the emulator inside an abort bracket unless a
 * message is pending, then restores the command area.
 */
#include "core/recover_emulator.h"

#include "core/abort_point.h"
#include "core/front_end_protocol.h"
#include "core/parse.h"
#include "core/startup_hooks.h"
#include "core/target_run_state.h"
#include "core/text_screen.h"

void RecoverEmulator() {
  TargetRunState = 0;
  ErrorWord = 0;
  RunAbortBracket([] {
    if (PendingMessageId) return;
    SetPeriodicCheckPeriod(1000);
    InitEmulator(1);
  });
  RestoreCommandArea();
}
