// The front end's side of the core's coroutine: resuming the core until it
// waits, carrying out the requests it leaves, queueing menu commands as keys,
// and the frame's heartbeat. The console windows plug their own request
// handlers and repaint into the tables here.
#pragma once
#include "core/runtime/core_types.h"
#include "core/runtime/front_end_protocol.h"

// Resumes the core (not while a message is pending or a request is still
// unhandled) and serves it until it waits for input or the program quits.
void RunInterpreter();
// Carries out GuiRequest after a resume, then clears it.
void DispatchGuiRequest();

// The handler of one request code (null: the built-in one, if any).
using GuiRequestHandler = void (*)(RequestParams& params);
void SetGuiRequestHandler(u16 code, GuiRequestHandler handler);
// Repaints the console windows' dirty rectangles after every resume (set by
// the console windows; without it the rectangles are dropped).
extern void (*RepaintConsoleAreasHook)();

// Queues a menu or tool-bar command for the core as a key (1 Step, 2 Trace,
// 3 Go, 4 Force break, 5 Come, 6 Return, 7 Break point; values with bit 15
// are internal commands) and wakes the core through the heartbeat.
int PostInternalCommand(u16 n);

// The 55 ms heartbeat's tick counter and one tick of it. The console
// windows may put their own tick in its place.
extern u32 HeartbeatTick;
extern void (*HeartbeatHook)();
void RunHeartbeat();
// One heartbeat with its gate open, so that it resumes the core: how the
// task-debugging plug-in's requests reach the core. false (nothing done)
// while the core cannot be resumed.
bool WakeCoreForPlugin();
void FrameHeartbeat();
// Opened by the Force-break command's enabler; while it is closed the
// heartbeat neither shows failures nor resumes the core.
extern u16 ForceBreakGate;
