// The core's coroutine.
#include "core/runtime/coroutine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cassert>

#include "core/runtime/abort_point.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/stack_switch.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define KESTRAM_FIBER_ANNOTATIONS 1
#endif

// Runs the core on a separately mapped stack and passes control between it and the front end by
// swapping stack contexts. StartInterpreter only prepares the context; the first EnterInterpreter
// reaches CoroutineEntry, and YieldToGui returns control until the next entry. InsideInterpreter
// drops before a yield switches away, whereas RunningOnCoreStack follows the actual stack.
// StopInterpreter resumes a suspended core once more so that an exception unwinds it before the
// memory is unmapped.
u32 InsideInterpreter = 0;
u32 GuiCallFlag = 0;
u32 CommandLoopReady = 0;
u32 OutsideCallDepth = 0;
u32 OutsideCallCount = 0;

void (*CoreEntry)() = nullptr;

namespace {

#if defined(KESTRAM_SANITIZE) || defined(__SANITIZE_ADDRESS__)
constexpr size_t kCoreStackSize = 8u << 20;
#else
constexpr size_t kCoreStackSize = 1u << 20;
#endif

StackContext FrontEndContext;
StackContext CoreContext;
char* StackMapping = nullptr;  // guard page + stack
size_t MappingSize = 0;
bool CoreExists = false;
bool CoreFinished = false;
bool TeardownRequested = false;
bool RunningOnCoreStack = false;

#ifdef KESTRAM_FIBER_ANNOTATIONS
void* CoreFakeStack = nullptr;
void* FrontEndFakeStack = nullptr;
const void* FrontEndStackBottom = nullptr;
size_t FrontEndStackSize = 0;
#endif

// The first page of the mapping is the guard page, so the usable stack starts one page in.
char* CoreStackBottom() { return StackMapping + sysconf(_SC_PAGESIZE); }

// Front end -> core.
void SwitchIntoCore() {
#ifdef KESTRAM_FIBER_ANNOTATIONS
  __sanitizer_start_switch_fiber(&FrontEndFakeStack, CoreStackBottom(), kCoreStackSize);
#endif
  RunningOnCoreStack = true;
  SwitchStackContext(&FrontEndContext, &CoreContext);
  RunningOnCoreStack = false;
#ifdef KESTRAM_FIBER_ANNOTATIONS
  __sanitizer_finish_switch_fiber(FrontEndFakeStack, nullptr, nullptr);
#endif
}

// Core -> front end; returns when the front end resumes the core.
void SwitchOutOfCore() {
#ifdef KESTRAM_FIBER_ANNOTATIONS
  __sanitizer_start_switch_fiber(&CoreFakeStack, FrontEndStackBottom, FrontEndStackSize);
#endif
  SwitchStackContext(&CoreContext, &FrontEndContext);
#ifdef KESTRAM_FIBER_ANNOTATIONS
  __sanitizer_finish_switch_fiber(CoreFakeStack, &FrontEndStackBottom, &FrontEndStackSize);
#endif
}

void CoroutineEntry() {
#ifdef KESTRAM_FIBER_ANNOTATIONS
  __sanitizer_finish_switch_fiber(nullptr, &FrontEndStackBottom, &FrontEndStackSize);
#endif
  // A core stopped before its first entry arrives here with the teardown flag already set;
  // CoreEntry is then skipped, as there is nothing to unwind.
  if (!TeardownRequested) {
    try {
      if (CoreEntry) CoreEntry();
    } catch (const CoreTeardown&) {
    }
  }
  // From here on EnterInterpreter refuses, so the context saved by the last switch below is not
  // resumed.
  CoreFinished = true;
  InsideInterpreter = 0;
  // Last switch: the core's fake stack is released.
#ifdef KESTRAM_FIBER_ANNOTATIONS
  __sanitizer_start_switch_fiber(nullptr, FrontEndStackBottom, FrontEndStackSize);
#endif
  SwitchStackContext(&CoreContext, &FrontEndContext);
}

void ReleaseStack() {
  if (StackMapping) munmap(StackMapping, MappingSize);
  StackMapping = nullptr;
  MappingSize = 0;
  CoreExists = false;
  CoreFinished = false;
  TeardownRequested = false;
}

}  // namespace

bool StartInterpreter() {
  if (CoreExists) return false;
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages and the 1 MiB stack this is 1048576 + 4096 = 1052672 bytes; munmap later
  // needs the same total.
  MappingSize = kCoreStackSize + page;
  void* p = mmap(nullptr, MappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    MappingSize = 0;
    return false;
  }
  StackMapping = static_cast<char*>(p);
  // Stacks grow downward on x86-64, so an overflow runs into this page and faults instead of
  // overwriting neighbouring memory.
  mprotect(StackMapping, page, PROT_NONE);  // guard page below the stack
  PrepareStackContext(&CoreContext, CoreStackBottom(), kCoreStackSize, CoroutineEntry);
  CoreExists = true;
  CoreFinished = false;
  TeardownRequested = false;
  InsideInterpreter = 0;
  CommandLoopReady = 0;
  ResetCoreAbortBrackets();
  return true;
}

void StopInterpreter() {
  // On the core's own stack this must do nothing, because ReleaseStack would unmap the memory the
  // call is running on.
  if (!CoreExists || RunningOnCoreStack) return;
  if (!CoreFinished) {
    TeardownRequested = true;
    // Set as for a normal entry, so destructors that run during the unwind find the flag as core
    // code usually does.
    InsideInterpreter = 1;
    SwitchIntoCore();
  }
  InsideInterpreter = 0;
  ReleaseStack();
}

bool InterpreterExists() { return CoreExists && !CoreFinished; }

bool OnCoreStack() { return RunningOnCoreStack; }

bool EnterInterpreter() {
  if (!CoreExists || CoreFinished || RunningOnCoreStack || InsideInterpreter) return false;
  InsideInterpreter = 1;
  SwitchIntoCore();
  return true;
}

void YieldToGui() {
  if (!InsideInterpreter || !RunningOnCoreStack) return;
  assert(OutsideCallDepth == 0 && "no yield inside a call into outside code");
  InsideInterpreter = 0;
  SwitchOutOfCore();
  RunningOnCoreStack = true;
  // Thrown on the core's stack after the resume, so the frames between here and CoroutineEntry are
  // unwound and the exception stays off the front end's stack.
  if (TeardownRequested) throw CoreTeardown{};
}

void MarkCommandLoopReady() { CommandLoopReady = 1; }

void IdleForever() {
  // Request and state are written afresh on each resume. Inside the coroutine only the teardown
  // exception thrown by YieldToGui ends the loop.
  for (;;) {
    GuiRequest = RequestExit;
    CoreWaitState = WaitFinished;
    if (!InsideInterpreter) {
      // Not the coroutine: nothing to wait in; the front end sees request 100.
      AbortToCommandLoop();
    }
    YieldToGui();
  }
}
