// The 55 ms heartbeat of the first code window.
#include "frontend/windows/heartbeat.h"


#include "core/events/realtime_monitor.h"
#include "core/runtime/pending_input.h"
#include "core/run/run_control.h"
#include "core/host/host_interface.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/emulator_error.h"
#include "core/run/recover_emulator.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/status_bar.h"
#include "frontend/host/message_box.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/thistory_window.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"

// Runs one tick of the debugger's periodic work. A tick refreshes the real-time windows, lets the
// frame's enablers open the gate, deals with a posted target failure, resumes the core and then
// brings the status bar up to date. That order matters: the status steps show what the core posted
// while it ran. A message in the pane keeps the legend back until its hold runs out. The counters
// below carry this from tick to tick, and ResetHeartbeat sets them back.
u16 HeartbeatGuard = 0;
u16 SystemErrorBoxOpen = 0;
u16 StatusTextCode = 0;
u16 StatusMode = 0;

namespace {
// The holds count ticks. A message taken on tick n is released on tick n + 50, about 2.75 seconds
// later, and the legend follows on tick n + 52.
constexpr int kStatusHold = 50;
constexpr int kLegendSettle = 2;
constexpr int kHintHold = 20;
constexpr int kInspectHold = 10;
constexpr u32 kPowerCheckTicks = 32;

u16 LastWaitState = 0;
i32 RealtimeTick = 0;
i32 StatusHoldTicks = 0;
// Neither start value can equal a legend of the form kind | 0x4000, so the first legend counts as
// new and is drawn.
u16 ShownStatusCode = 0xFFFF;
u16 ShownLegendCode = 0x0FFF;
u32 LastShownPc = 0xFFFFFFFF;
i32 HintHoldTicks = 0;
i32 InspectHoldTicks = 0;

// Null gives an empty string. Leading bytes 1 to 32 are dropped. The closing 0 ends the loop, and
// so does a double-byte lead byte, whether char is signed or not.
QString SkipLeadingBreak(const char* text) {
  if (!text) return QString();
  if (*text == '\n') ++text;
  while (*text >= 1 && *text <= 32) ++text;
  return FromCp932(text);
}

TKSText* AddressPane() { return MainFrame && MainFrame->StatusBar() ? MainFrame->StatusBar()->AddressPane() : nullptr; }

void ShowPaneText(const QString& text, u16 mode) {
  StatusMode = mode;
  // mode 0 the legend, 1 a message, 2 a message of the core's own text
  if (MainFrame) MainFrame->ShowStatusText(text, mode);
}

// Step 4: a target failure posted outside the core.
bool ShowTargetFailure() {
  // At most eight failures are handled in one tick, so a target that fails again after each
  // recovery cannot keep the loop going; a ninth stays posted for the next tick.
  for (int round = 0; round < 8 && PendingMessageId; ++round) {
    const u16 id = PendingMessageId;
    SystemErrorBoxOpen = id;
    const QString message = id == PendingEmulatorText ? SkipLeadingBreak(EmulatorErrorText) : SkipLeadingBreak(ResString(id & 0x7FFF));
    // These two ids offer no recovery, and false ends the tick before the core is resumed.
    if (id == 808 || id == 809) {
      SystemErrorBoxOpen = 0;
      PendingMessageId = 0;
      ShowMessageBox(MainFrame, message, "System Error", BoxButtons::Ok, BoxIcon::Exclamation);
      return false;  // the tick ends here
    }
    // Cleared before the box opens, so that a value found after the recovery is a new failure.
    PendingMessageId = 0;
    const int answer =
        ShowMessageBox(MainFrame, message + "\n" + ResText(802), "System Error", BoxButtons::YesNo, BoxIcon::Exclamation);
    SystemErrorBoxOpen = 0;
    // Without a Yes the target stays as it is and the tick goes on to resume the core.
    if (answer != HostAnswerYes) return true;
    RecoverEmulator();
    if (QuitFlag) {
      if (MainFrame) MainFrame->close();
      return false;
    }
    if (PendingMessageId) continue;  // asked again for the new message
    for (KMDIChild* w : {ActiveCodeWindow, CommandWindow})
      if (TMainWindow* console = AsConsole(w); console && !console->isMinimized()) console->ResizeGrid();
    if (!InspectWindowChain.empty()) InspectWindowChain.front()->RepaintWindow();
    if (MainFrame) MainFrame->RefreshDataWindows();
  }
  return true;
}

// The core runs in the console window that owns the caret, the command window being asked first.
// Failing that it runs in the window passed in, with TMainWindow's own version named explicitly,
// and with no window at all through the global function.
void ResumeCore(TMainWindow* self) {
  TMainWindow* command = AsConsole(CommandWindow);
  TMainWindow* code = AsConsole(ActiveCodeWindow);
  if (command && CaretOwnerWindow == command)
    command->RunInterpreter();
  else if (code && CaretOwnerWindow == code)
    code->RunInterpreter();
  else if (self)
    self->TMainWindow::RunInterpreter();
  else
    ::RunInterpreter();
}

// Shows a posted CoreStatusWord. Its bits choose the source: 0x8000 a string numbered from 700
// (0x8016 gives 700 + 22 = 722), 0x4000 the MessageText buffer, exactly 0x1000 the emulator's
// text, else the low 12 bits are the string number.
void TakeStatusText() {
  if (!StatusTextCode && !CoreStatusWord) return;
  // The message is already shown and nothing new came, so its hold runs down. A new status word
  // replaces it without waiting.
  if (StatusTextCode == ShownStatusCode && CoreStatusWord == 0) {
    if (--StatusHoldTicks <= 0) StatusTextCode = 0;
    return;
  }
  u16 w = CoreStatusWord;
  QString text;
  if (w & 0x8000) {
    text = ResText(700 + (w & 0x7FFF));
  } else if (w & 0x4000) {
    text = FromCp932(MessageText);
    // Gives this text mode 2 in the call below.
    w = 0x2000;
  } else if (w == 0x1000) {
    text = SkipLeadingBreak(EmulatorErrorText);
    EmulatorErrorPending = 0;
  } else {
    text = SkipLeadingBreak(ResString(w & 0x0FFF));
  }
  ShowPaneText(text, (w & 0x2000) ? 2 : 1);
  StatusHoldTicks = kStatusHold;
  // All three take the same code: the next tick then counts down, and KeepLegend later finds the
  // legend different from what is shown and draws it again.
  StatusTextCode = ShownLegendCode = ShownStatusCode = w;
  CoreStatusWord = 0;
}

// A new legend must stay unchanged before it is drawn, so that quick changes do not flicker. For
// 0x400E the first tick notes it, the second counts 2 to 1, and the third reaches 0 and shows
// string 700 + 14 = 714.
void KeepLegend() {
  if (StatusTextCode || CoreStatusWord) return;
  if (LegendCode != ShownStatusCode) {
    if (LegendCode != ShownLegendCode) {
      ShownLegendCode = LegendCode;
      StatusHoldTicks = kLegendSettle;
    } else if (--StatusHoldTicks <= 0) {
      ShownStatusCode = LegendCode;
      const QString legend = ResText(700 + (LegendCode & 0x3FFF));
      ShowPaneText(legend, 0);
    }
  } else if ((LegendCode & 0x3FFF) == 14 && ModifierBits() != 24) {
    // Legend 14 is set by KMDIChild::KeyDown for Ctrl+Alt. Once the modifiers change, the current
    // window's legend returns; kinds above 11 share that of 11.
    LegendCode = static_cast<u16>(std::min<u16>(CurrentWindowKind, 11) | 0x4000);
  }
}
}  // namespace

void ResetHeartbeat() {
  HeartbeatGuard = 0;
  SystemErrorBoxOpen = 0;
  StatusTextCode = 0;
  LastWaitState = 0;
  RealtimeTick = 0;
  StatusHoldTicks = 0;
  ShownStatusCode = 0xFFFF;
  ShownLegendCode = 0x0FFF;
  LastShownPc = 0xFFFFFFFF;
  HintHoldTicks = 0;
  InspectHoldTicks = 0;
}

void CodeWindowHeartbeat() {
  if (HeartbeatGuard) return;
  ++HeartbeatTick;
  // Every 32 ticks, about 1.8 seconds. The posted id is taken further down in this tick if the
  // gate is open.
  if (HeartbeatTick % kPowerCheckTicks == 0 && IsTargetPowerOff()) PendingMessageId = 801;
  // A refresh interval of 0 turns this off and must not reach the modulo below.
  if (RealtimeRefreshTicks > 0 && (TargetRunState & 1)) {
    ++RealtimeTick;
    if (RealtimeTick % RealtimeRefreshTicks == 0)
      for (int kind : {KindMemory, KindWatch})
        if (KMDIChild* w = WindowOfKind(kind)) w->Refresh(1);
  }
  if (TargetRunState & 1)
    if (auto* history = dynamic_cast<THistoryWindow*>(WindowOfKind(KindHistory))) history->FollowSampling();
  // the frame's idle enabling: the Force-break enabler opens the gate
  if (MainFrame) MainFrame->UpdateCommandEnablers();
  // A closed gate or an open failure box ends the tick here; the refreshes above go on all the
  // same.
  if (!ForceBreakGate || SystemErrorBoxOpen) return;
  if (PendingMessageId && !ShowTargetFailure()) return;
  if ((CoreWaitState & 8) != (LastWaitState & 8)) {
    LastWaitState = CoreWaitState;
    // The gate was tested above, so this tick still finishes; the next one needs the enabler to
    // open it again.
    ForceBreakGate = 0;
  }
  if (MouseCaptureWindow) MouseCaptureWindow->SelectionStep();
  ResumeCore(AsConsole(WindowOfKind(KindCode)));
  // Tested again because the core has just run and may have set the guard.
  if (HeartbeatGuard) return;
  TakeStatusText();
  KeepLegend();
  if (TargetRunState & 1 || StatusRefreshPending) {
    HintHoldTicks = 0;
    // Holding the run state gives one more pass after the target stops: the value left over lets
    // it in and is then overwritten with 0.
    StatusRefreshPending = TargetRunState;
  }
  if (const u32 pc = ProgramCounter; pc != LastShownPc) {
    if (TKSText* pane = AddressPane()) pane->SetText(QString::asprintf("%08X", pc));
    LastShownPc = pc;
  }
  if (auto* current = qobject_cast<TKSWindow*>(CurrentWindow()))
    if ((current->SelectionState() & SelectJustActivated) && HeartbeatTick > current->ActivationTick())
      current->ClearSelectionState();
  // Kept while input is still pending, then freed and nulled so that a later tick does not delete
  // it again.
  if (PasteBuffer && !PendingInputText) {
    delete PasteBuffer;
    PasteBuffer = nullptr;
  }
  // Holds the window kind plus 1, so that 0 can mean no request. The first tick loads the counter
  // with 10 and the tenth after it activates the window, which leaves the counter at 0 for the
  // next request.
  if (InspectCloseHold) {
    if (InspectHoldTicks == 0) {
      InspectHoldTicks = kInspectHold;
    } else if (--InspectHoldTicks <= 0) {
      const int kind = InspectCloseHold - 1;
      InspectCloseHold = 0;
      if (CurrentWindowKind != kind) ActivateWindowKind(kind);
    }
  }
}
