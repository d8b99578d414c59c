// Abort points: an error that abandons a command unwinds to the innermost
// abort bracket or to the command loop. An abort is a C++ exception of a type
// that is not a std::exception, so library catch handlers never swallow it.
#pragma once
#include "core/runtime/core_types.h"

struct CoreAbort {};
// Thrown only by StopInterpreter's resume to unwind the whole core stack.
struct CoreTeardown {};

// What an abort undoes on the screen: the regions switched inside a bracket
// and the command area. The console sets these; null until it does.
struct AbortScreenCalls {
  int (*regionDepth)();
  void (*restoreRegions)(int depth);
  void (*restoreCommandArea)();
};
extern AbortScreenCalls AbortScreen;

// Abandons the current command and unwinds to the innermost abort point.
[[noreturn]] void AbortToCommandLoop();
// For states that cannot happen: message 114 and an abort.
[[noreturn]] void InternalError();

// True while an abort bracket is open on the stack that runs now.
bool IsAbortContextSaved();

// An open bracket: counted on the stack that runs now; on an abort the
// screen regions switched inside it are restored when it closes.
class AbortBracketScope {
 public:
  AbortBracketScope();
  ~AbortBracketScope();
  AbortBracketScope(const AbortBracketScope&) = delete;
  AbortBracketScope& operator=(const AbortBracketScope&) = delete;
  bool aborted = false;

 private:
  int regionDepth_;
  int stack_;
};

// Runs f inside an abort bracket; true when it completed, false when it was
// abandoned by an abort. Brackets nest: an inner abort returns to the inner
// bracket only.
template <class F> bool RunAbortBracket(F&& f) {
  AbortBracketScope scope;
  try {
    f();
  } catch (const CoreAbort&) {
    scope.aborted = true;
  }
  return !scope.aborted;
}

// A new core stack starts with no bracket open.
void ResetCoreAbortBrackets();

// Front-end handlers that call core code without a bracket go through this
// guard: an abort that reaches it ("ABORT(RETMAIN1)" has been shown) ends the
// core call and the handler goes on. True when f completed.
template <class F> bool GuardFrontEndCall(F&& f) {
  try {
    f();
    return true;
  } catch (const CoreAbort&) {
    return false;
  }
}
