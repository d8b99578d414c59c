// The words through which the core and the front end talk.
#include "core/runtime/front_end_protocol.h"

#include "core/runtime/abort_point.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/host/host_interface.h"
#include "core/runtime/type_ahead.h"

// Holds the words shared by core and front end and the core's waits on them. Requests and waits
// both end in YieldToGui, and after a wait resumes, a posted call runs first and the key slots are
// read afterwards. PollGuiInput limits how often a busy core makes such a wait and repeats the
// last result in between.
KeySlotsRecord KeySlots;
u16& PendingMessageId = KeySlots.pendingMessageId;
KeyEventRecord KeyEvent;
u16 CoreWaitState = 0;
u32 ServiceActive = 0;
u16 TargetFailureLatched = 0;
CoreRequestBlockRecord CoreRequestBlock;
u16& GuiRequest = CoreRequestBlock.request;
i16 CodeAreaColumns = 80;
i16 CommandAreaColumns = 80;
i16 CodeAreaRows = 20;
i16 CommandAreaRows = 20;
u16 MouseColumn = 0, MouseRow = 0;
CoreCursorRecord CoreCursor = {-1, -1};
const char* PendingCodeTitle = nullptr;
u16 CodeViewFocus = 0;
char CommandText[1024];
char SharedTextBuffer[SharedTextBufferSize];
u16 QuitFlag = 0;

namespace {
u32 PollStart = 0;
u32 PollInterval = 300;
u32 LastPollTick = 0;
int PollResult = 0;
CoreCallFn PendingCall = nullptr;
void* PendingCallArg = nullptr;
bool PendingCallBracketed = true;

void RunPendingCoreCall() {
  CoreCallFn fn = PendingCall;
  void* arg = PendingCallArg;
  // Cleared before the call runs, so the call may post a successor and an abort out of it cannot
  // leave it queued to run twice.
  PendingCall = nullptr;
  PendingCallArg = nullptr;
  if (!fn) return;
  if (PendingCallBracketed)
    RunAbortBracket([&] { fn(arg); });
  else
    fn(arg);
}
}  // namespace

void RaiseGuiRequest(u16 code) {
  if (!InsideInterpreter) {
    // A synchronous service notes the request so that the bridge can tell.
    if (ServiceActive) GuiRequest = code;
    return;
  }
  GuiRequest = code;
  YieldToGui();
}

void PostCoreCall(CoreCallFn fn, void* arg, bool bracketed) {
  PendingCall = fn;
  PendingCallArg = arg;
  PendingCallBracketed = bracketed;
}

int WaitGuiInput(u16 state) {
  CoreWaitState = state;
  if (!TakeTypeAheadKey()) YieldToGui();
  CoreWaitState = WaitRunning;
  KeyCommandFlag = 0;
  TargetFailureLatched = 0;  // the front end has seen the posted failure
  RunPendingCoreCall();
  // Codes from 0x100 up do not fit the u8 event field. They stay in KeySlots.keyCode, and until
  // something clears that slot, further waits return 1.
  if (KeySlots.keyCode >= 0x100) {
    KeyEvent.character = 0;
  } else {
    KeyEvent.character = static_cast<u8>(KeySlots.character);
    KeyEvent.keyCode = static_cast<u8>(KeySlots.keyCode);
    KeyEvent.modifiers = static_cast<u8>(KeySlots.modifiers);
    KeySlots.character = 0;
    KeySlots.keyCode = 0;
  }
  return (KeyEvent.character || KeyEvent.keyCode || KeySlots.keyCode) ? 1 : 0;
}

void ResetPollTimer() {
  PollStart = LastPollTick = TickCount();
  PollInterval = 300;
  PollResult = 0;
}

int PollGuiInput() {
  u32 now = TickCount();
  LastPollTick = now;
  // Unsigned subtraction keeps the difference right when the tick count wraps. After a reset at
  // 1000, calls up to 1300 return the cached result and one at 1301 yields; with the interval now
  // 100, the next yield comes from 1402 on.
  if (now - PollStart > PollInterval) {
    PollStart = now;
    PollInterval = 100;
    PollResult = WaitGuiInput(WaitBusy);
  }
  return PollResult;
}

u32 TimeToNextGuiPoll() {
  // Uses the tick of the last poll, not the present one: 120 ms into a 300 ms interval gives 180.
  u32 elapsed = LastPollTick - PollStart;
  return elapsed >= PollInterval ? 0 : PollInterval - elapsed;
}
