// The core's exit (the front end's 0xFFFF command).
#include "core/keys/core_exit.h"

#include "core/runtime/coroutine.h"
#include "core/keys/key_record.h"
#include "core/keys/state_file.h"

void ExitCore() {
  SaveStateFile();
  CloseKeyRecordFile();
  IdleForever();
}
