// The notices run control gives the task-debugging plug-in: 4 before a run
// or step starts, 0x68 after a stop. The plug-in host fills the notice
// function when a plug-in is loaded; until then nothing is told.
#pragma once
#include "core/runtime/core_types.h"

// The plug-in host's running word: 1 from notice 4 to notice 0x68.
extern u16 PluginTargetRunning;
extern void (*PluginStateNotice)(u32 code);

constexpr u32 PluginNoticeRunStart = 4;
constexpr u32 PluginNoticeStopped = 0x68;

// Sets the running word (1 for notice 4, 0 for 0x68) and tells the plug-in
// on the front end's stack.
void NotifyPluginState(u32 code);
