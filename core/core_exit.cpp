/*
 * Ends the core by saving state, closing the key record, then idling.
 */
#include "core/core_exit.h"

#include "core/coroutine.h"
#include "core/key_record.h"
#include "core/state_file.h"

void ExitCore() {
  SaveStateFile();
  CloseKeyRecordFile();
  IdleForever();
}
