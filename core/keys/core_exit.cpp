// The core's exit (the front end's 0xFFFF command).
#include "core/keys/core_exit.h"

#include "core/runtime/coroutine.h"
#include "core/console/output_log.h"
#include "core/keys/key_record.h"
#include "core/keys/state_file.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/string_helpers.h"

namespace {
bool StateLost = false;
}  // namespace

bool StateFileLostAtExit() { return StateLost; }

void ExitCore() {
  // an open output log keeps its text and gets its end
  CloseOutputLogSilently();
  const StateSaveResult saved = SaveStateFile();
  StateLost = saved != StateSaved;
  if (StateLost) {
    // the session's history, user strings and defines are not kept: said in
    // a box before the program ends
    const char* message = MessageString(saved == StateNotWritten ? 40 : 39);
    while (*message == '\n' || *message == ' ') ++message;
    static char text[128];
    StrCopyBounded(text, sizeof text, StateFileName);
    StrAppendBounded(text, sizeof text, ": ");
    StrAppendBounded(text, sizeof text, message);
    ShowCoreMessage(0, text);
  }
  CloseKeyRecordFile();
  IdleForever();
}
