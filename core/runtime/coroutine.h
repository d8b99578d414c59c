// The core's coroutine: the debugger core runs on its own stack inside the
// GUI thread and hands control back to the front end whenever it waits.
#pragma once
#include "core/runtime/core_types.h"

// 1 while the coroutine runs (between EnterInterpreter and YieldToGui).
extern u32 InsideInterpreter;
// 1 while the front end's console-request code runs core code with
// InsideInterpreter cleared.
extern u32 GuiCallFlag;
// 0 at load; 1 from the first pass of the command loop on.
extern u32 CommandLoopReady;

// Allocates the core stack (with a guard page) and seeds the coroutine with
// InterpreterMain. Returns false when the stack cannot be allocated or the
// core already exists.
bool StartInterpreter();
// Unwinds a suspended core (destructors run) and frees its stack.
void StopInterpreter();
// True while a core exists (started and not yet unwound).
bool InterpreterExists();

// Front end to core: resumes the coroutine until it next yields. Refuses
// (returns false) when called from inside the core, when the core is already
// running, or when there is no core.
bool EnterInterpreter();
// Core to front end: suspends the coroutine; returns when the front end next
// calls EnterInterpreter. Does nothing when InsideInterpreter is 0.
void YieldToGui();
// True while code runs on the core's own stack.
bool OnCoreStack();

void MarkCommandLoopReady();
// The core's end: leaves request 100 and wait state 5 for ever.
[[noreturn]] void IdleForever();

// Calls into outside code (emulator library, plug-in, beep) run as plain
// calls; nothing inside them may yield or abort. The debug check below
// counts them. OutsideCallCount counts every call made: what the core keeps
// of the outside's state holds while it stays the same.
extern u32 OutsideCallDepth;
extern u32 OutsideCallCount;
template <class F> auto RunOutsideCall(F&& f) {
  struct Guard {
    Guard() {
      ++OutsideCallDepth;
      ++OutsideCallCount;
    }
    ~Guard() { --OutsideCallDepth; }
  } guard;
  return f();
}

// What the core runs on its stack (start-up, then the command loop); the
// top of the core sets it.
extern void (*CoreEntry)();
