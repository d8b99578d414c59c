// Abort points.
#include "core/runtime/abort_point.h"

#include <cassert>

#include "core/runtime/abort_with_error.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"

AbortScreenCalls AbortScreen = {nullptr, nullptr, nullptr};

namespace {
// Open brackets, counted per stack: index 1 the core's stack, 0 the front
// end's. An abort only ever unwinds the stack it is raised on.
int BracketDepth[2] = {0, 0};

// Looked up on every use, because the core and the front end each count their own open brackets.
int& CurrentDepth() { return BracketDepth[OnCoreStack() ? 1 : 0]; }

void WarnUnbracketedAbort() { ShowCoreMessage(0, "ABORT(RETMAIN1)"); }

int RegionDepth() { return AbortScreen.regionDepth ? AbortScreen.regionDepth() : 0; }
void RestoreRegions(int depth) {
  if (AbortScreen.restoreRegions) AbortScreen.restoreRegions(depth);
}
void RestoreCommandAreaAfterAbort() {
  if (AbortScreen.restoreCommandArea) AbortScreen.restoreCommandArea();
}
}  // namespace

bool IsAbortContextSaved() { return CurrentDepth() > 0; }

// The stack index is kept so that the destructor lowers the same counter that was raised here.
AbortBracketScope::AbortBracketScope() : regionDepth_(RegionDepth()), stack_(OnCoreStack() ? 1 : 0) {
  ++BracketDepth[stack_];
}

AbortBracketScope::~AbortBracketScope() {
  --BracketDepth[stack_];
  // Runs only after RunAbortBracket has caught an abort; a bracket that completes leaves the
  // regions as its code left them.
  if (aborted) RestoreRegions(regionDepth_);
}

// Only the core's count is cleared: brackets open on the front end's stack still have their
// destructors to run.
void ResetCoreAbortBrackets() { BracketDepth[1] = 0; }

void AbortToCommandLoop() {
  assert(OutsideCallDepth == 0 && "no abort inside a call into outside code");
  if (InsideInterpreter) {
    CodeViewFocus = 0;
    RestoreCommandAreaAfterAbort();
    if (!CommandLoopReady) ShowCoreMessage(0, "ABORT(RETMAIN0)");
  } else if (!IsAbortContextSaved()) {
    // The warning does not stop the abort: the throw below still happens, and GuardFrontEndCall is
    // what catches it in a front-end handler.
    WarnUnbracketedAbort();
  }
  throw CoreAbort{};
}

void InternalError() {
  // Depth 0 undoes all region switches before the message is reported, whatever brackets are open.
  RestoreRegions(0);
  RestoreCommandAreaAfterAbort();
  AbortWithError(114);
}
