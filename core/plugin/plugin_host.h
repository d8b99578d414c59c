// The task-debugging plug-in host: loads the plug-in library "qeldbg"
// (libqeldbg.so beside the program or in the folder KESTRAM_PLUGIN_PATH
// names), tells it of the target's state changes and answers its
// call-backs; requests that change the view or run the target wait in the
// request block until the core's next key wait carries them out.
#pragma once
#include "core/runtime/core_types.h"

struct PluginRequestBlock {
  u32 code;  // 0 none, 255 while carried out
  u32 argument;
  char file[260];
};
extern PluginRequestBlock PluginRequest;

// Loads the library at path (null: looked for by its name); 0 when
// loaded, -1 when not (no library, an entry missing, QelInit refused).
int LoadTaskDebugger(const char* path, void* instance, u32 argument);
void UnloadTaskDebugger();
bool TaskDebuggerLoaded();
// QelNtcStsChg with the code; -1 without a plug-in.
int NotifyTaskDebugger(u32 code);
// Carries out a pending request (the core, in its key wait).
void RunPluginRequest();
// Hands a request just left to the core: outside the core, the wake (set by
// the front end: one heartbeat that resumes the core; false when the core
// cannot be resumed now, as while a request of the core is being served) is
// called until the request is carried out, at most 1000 times. 1 when it is
// still pending.
int PostPluginRequest();
extern bool (*PluginRequestWake)();
