// Resuming the core and serving its requests.
#include "frontend/app/core_bridge.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include "core/console/text_screen.h"
#include "core/commands/execute_line.h"
#include "core/host/host_interface.h"
#include "core/runtime/core_messages.h"
#include "core/target/emulator_error.h"
#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/progress_dialog.h"
#include "frontend/host/message_box.h"
#include "frontend/host/qt_host_interface.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/kmdi_child.h"
#include "frontend/windows/tmemory_window.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"

// Drives the core from the frame's heartbeat: a tick shows a waiting failure, resumes the core
// through RunInterpreter and moves the status word it left to the status bar. After each
// successful resume, DispatchGuiRequest repaints and serves the one request in GuiRequest, from
// the Handlers table first, else from the built-in switch. Commands go the other way, as keys left
// in KeySlots before a queued tick. ForceBreakGate decides whether a tick gets as far as the core.
u32 HeartbeatTick = 0;
u16 ForceBreakGate = 1;
void (*RepaintConsoleAreasHook)() = nullptr;
void (*HeartbeatHook)() = FrameHeartbeat;

namespace {
// Indexed by request code, with RequestExit as the last valid index; entries start null, which
// selects BuiltInRequest.
GuiRequestHandler Handlers[RequestExit + 1];

// The loop stops at the terminating 0 and also at CP932 lead bytes, which are negative or above 32
// depending on the signedness of char.
QString SkipLeadingBreak(const char* text) {
  if (*text == '\n') ++text;
  while (*text >= 1 && *text <= 32) ++text;
  return FromCp932(text);
}

void RefreshKind(int kind) {
  if (KMDIChild* w = WindowOfKind(kind)) w->Refresh(1);
}

void ChoiceCancel(RequestParams& p) {
  // the candidates come one per resume; none is chosen
  u32 count = p.choice.count;
  // The count was copied beforehand because each resume can rewrite the parameter block; the
  // buffer is read again every round, so a null one ends the loop early.
  for (u32 i = 0; i < count && p.choice.buffer; ++i)
    if (!EnterInterpreter()) break;
  CoreRequestBlock.params.choice.buffer = nullptr;
}

void MessageBoxRequest(RequestParams&) {
  QString text = SkipLeadingBreak(MessageText);
  bool ask = (QuitFlag & 2) != 0;
  if (ask) text += "\n" + ResText(803);
  int answer = ShowMessageBox(MainFrame, text, "KESTRAM ERROR", ask ? BoxButtons::OkCancelDefaultCancel : BoxButtons::Ok,
                              BoxIcon::Exclamation);
  if (answer != HostAnswerOk) {
    QuitFlag = 0;
  } else if (ask) {
    // A nonzero QuitFlag makes the frame's CanClose agree without asking again and ends the loop
    // in RunInterpreter.
    QuitFlag = 1;
    CoreWaitState = WaitForKey;
    // Closing waits for the event loop: the frame's EvDestroy resumes and stops the core, which
    // must not happen while this request is still being served.
    if (MainFrame) QTimer::singleShot(0, MainFrame, [] { if (MainFrame) MainFrame->close(); });
  }
}

void BuiltInRequest(u16 code, RequestParams& p) {
  switch (code) {
    case RequestModuleDialog:
      if (p.module.list) p.module.list->chosen = NoModuleChosen;
      break;
    case RequestRefreshAll:
      if (MainFrame) MainFrame->RefreshDataWindows();
      break;
    case RequestRefreshBreak:
      RefreshKind(KindBreak);
      break;
    case RequestLineVisible:
      p.lineVisible.answer = 0;
      break;
    case RequestWatch:
      // the new watch comes into view, but the keyboard stays where the
      // user types
      ShowWindowKindPassively(KindWatch);
      RefreshKind(KindWatch);
      break;
    case RequestMessageBox:
      MessageBoxRequest(p);
      break;
    case RequestChoice:
      ChoiceCancel(p);
      break;
    case RequestLegend:
      // A keyModeTenth of 3 gives 14 | 0x4000 = 0x400E.
      if (CurrentWindowKind >= KindCommand) LegendCode = static_cast<u16>((p.legend.keyModeTenth + 11) | 0x4000);
      break;
    case RequestHelp:
      if (MainFrame) MainFrame->ShowHelpContext(p.help.context);
      break;
    case RequestNextWindow:
      CycleWindow(p.windowStep.previous);
      break;
    case RequestCopyMessage:
      SetHostClipboardText(MessageText);
      break;
    case RequestMaximise:
      ToggleMaximize();
      break;
    case RequestReloadLayout:
      ReloadProjectSection(0x100);
      break;
    case RequestRefreshHistory:
      RefreshKind(KindHistory);
      break;
    case RequestActivateWindow:
      if (CurrentWindowKind != p.activate.kind) ActivateWindowKind(p.activate.kind);
      if (p.activate.kind == KindMemory)
        if (TMemoryWindow* memory = AsMemoryWindow(WindowOfKind(KindMemory))) memory->SetMemoryAddress(p.activate.address, 0);
      break;
    case RequestExit:
      // QuitFlag stays as it is here, so CanClose may still ask the user.
      GuiRequest = 0;
      if (MainFrame) QTimer::singleShot(0, MainFrame, [] { if (MainFrame) MainFrame->close(); });
      break;
    default:
      break;
  }
}

// The status the core left, as the status bar shows it.
QString TakeCoreStatus() {
  // The tests go from the highest bit down: 0x8005 shows resource text 705, bit 14 alone shows
  // MessageText, exactly 0x1000 the emulator's error, and 0x0123 string 291.
  u16 w = CoreStatusWord;
  if (!w) return QString();
  QString text;
  if (w & 0x8000)
    text = ResText(700 + (w & 0x7FFF));
  else if (w & 0x4000)
    text = FromCp932(MessageText);
  else if (w == 0x1000) {
    text = SkipLeadingBreak(EmulatorErrorText);
    EmulatorErrorPending = 0;
  } else
    text = SkipLeadingBreak(ResString(w & 0x0FFF));
  // Cleared so that the next tick does not show the same status again.
  CoreStatusWord = 0;
  return text;
}
}  // namespace

void SetGuiRequestHandler(u16 code, GuiRequestHandler handler) {
  if (code <= RequestExit) Handlers[code] = handler;
}

void DispatchGuiRequest() {
  if (RepaintConsoleAreasHook)
    RepaintConsoleAreasHook();
  else
    DirtyRects[0].bottom = DirtyRects[1].bottom = 0;
  u16 code = GuiRequest;
  if (code == 0) return;
  RequestParams& p = CoreRequestBlock.params;
  if (code <= RequestExit && Handlers[code])
    Handlers[code](p);
  else
    BuiltInRequest(code, p);
  // Cleared only after serving: a tick that arrives from a dialog's own event loop meanwhile finds
  // the code set, and RunInterpreter refuses to resume the core.
  GuiRequest = 0;
}

void RunInterpreter() {
  // a menu load pumps the event loop from inside the core's code: the
  // core is resumed again only once the load is over
  if (OpenProgressDialogWindow()) return;
  if (PendingMessageId || GuiRequest || !InterpreterExists()) return;
  // bounded: a core that never waits gives the GUI back after a while
  for (int guard = 0; guard < 100000; ++guard) {
    if (!EnterInterpreter()) return;
    DispatchGuiRequest();
    if (QuitFlag) return;
    // Tested after the dispatch, so a request left by a core that now waits is still served.
    if (CoreWaitState & 1) return;
  }
}

int PostInternalCommand(u16 n) {
  struct KeyEntry {
    u16 character, keyCode, modifiers;
  };
  // The command number is the index, so entry 0 is only a filler. Commands 3 and 6 share key code
  // 0x66 and differ by modifiers 16.
  static const KeyEntry Keys[] = {
      {0, 0, 0},       {0, 0x6B, 0}, {0, 0x69, 0}, {0, 0x66, 0},
      {27, 0, 0},      {0, 0x68, 0}, {0, 0x66, 16}, {0, 0x6A, 0},
  };
  // The bit 15 branch sets no modifiers, so those of an earlier key must go first.
  KeySlots.modifiers = 0;
  if (n & 0x8000) {
    KeySlots.keyCode = n;
  } else if (n >= 1 && n <= 7) {
    KeySlots.character = Keys[n].character;
    KeySlots.keyCode = Keys[n].keyCode;
    KeySlots.modifiers = Keys[n].modifiers;
    // Other break codes stay, such as the 0xFF that CanClose sets while it asks.
    if (n == 4 && CommandBreakCode == static_cast<i16>(0xFE)) CommandBreakCode = static_cast<i16>(0xFC);
  } else {
    return 0;
  }
  // a posted command opens the heartbeat's gate itself: tool-bar Go,
  // Trace and Step work without a Force-break button
  ForceBreakGate = 1;
  if (!MainFrame) return 0;
  // The tick is queued rather than run here, so the caller returns before the core resumes; with
  // MainFrame as context, it is dropped if the frame goes first.
  QTimer::singleShot(0, MainFrame, [] { RunHeartbeat(); });
  return 1;
}

bool WakeCoreForPlugin() {
  // while the core's request is served, a dialog of the core is open or a
  // message waits, the heartbeat would not resume the core
  if (GuiRequest || PendingMessageId || !InterpreterExists() || OpenProgressDialogWindow()) return false;
  ForceBreakGate = 1;
  // Runs the tick before returning, unlike PostInternalCommand; true means only that the tick was
  // run.
  RunHeartbeat();
  return true;
}

void RunHeartbeat() {
  if (OpenProgressDialogWindow()) return;
  if (HeartbeatHook) HeartbeatHook();
}

void FrameHeartbeat() {
  ++HeartbeatTick;
  if (!MainFrame) return;
  u16 busy = CoreWaitState & 8;
  // Must precede the gate test, since the Force-break enabler run from here can open the gate.
  MainFrame->UpdateCommandEnablers();
  if (!ForceBreakGate) return;
  if (PendingMessageId) {
    u16 id = PendingMessageId;
    // Cleared before the box opens, so a tick during the box does not show it twice and
    // RunInterpreter below is not refused.
    PendingMessageId = 0;
    QString text = id == PendingEmulatorText ? SkipLeadingBreak(EmulatorErrorText) : SkipLeadingBreak(ResString(id));
    ShowMessageBox(MainFrame, text, "System Error", BoxButtons::Ok, BoxIcon::Stop);
  }
  RunInterpreter();
  QString status = TakeCoreStatus();
  if (!status.isEmpty()) MainFrame->ShowStatusText(status);
  // If bit 3 was clear before and the wait state is now 9, 9 & 8 differs from 0 and the gate
  // closes; later ticks stop at the gate test until something opens it again.
  if ((CoreWaitState & 8) != busy) ForceBreakGate = 0;
}
