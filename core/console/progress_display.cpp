// The progress display: the console percentage, the front end's dialog
// when it is there, cancel with Esc, and the end of a load.
#include "core/console/progress_display.h"

#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/console/user_break.h"
#include "core/host/host_interface.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/input_calls.h"
#include "core/runtime/parse.h"
#include "core/runtime/core_status.h"
#include "core/runtime/progress_state.h"

// Shows how far a load or transfer has come, in a dialog or on the console line. A load calls
// OpenProgressDialog, then ShowProgress and PollProgressCancel as it works, then
// CloseProgressDisplay; ProgressState goes from 0 or 1 (dialog wanted) to 2 and back to 0, and
// outside 2 the load calls do nothing. Transfers skip that state but share UpdateCount, so
// ResetTransferProgress comes first.
u16 ProgressPercent = 0;
ProgressDialogCalls ProgressDialog = {nullptr, nullptr, nullptr};

namespace {
bool DialogOpen = false;
u32 UpdateCount = 0;
// Milliseconds between the looks for Esc of PollProgressCancel.
constexpr u32 kCancelPollInterval = 50;
u32 LastCancelPoll = 0;
u32 TransferPercent = 0;

void PrintPercent(int percent) {
  char text[16];
  FormatText(text, sizeof text, "\r%3d %%", percent);
  ConPutString(text);
}
}  // namespace

void RequestProgressDisplay() { ProgressState = 1; }

int OpenProgressDialog(const char* fileName) {
  UpdateCount = 0;
  ProgressPercent = 0;
  ProgressCancelled = 0;
  DialogOpen = false;
  if (ProgressState == 1 && ProgressDialog.open) DialogOpen = ProgressDialog.open(fileName);
  // Set even when no dialog was wanted or could be made: the percentages then go to the console.
  ProgressState = 2;
  return 1;
}

int ShowProgress(int percent) {
  if (ProgressState != 2) return 0;
  if (ProgressCancelled) return 1;
  // The first call shows even 0; later only growth counts, so after 10 another 10 or a 9 prints
  // nothing and looks for no key.
  if (UpdateCount == 0 || percent > ProgressPercent) {
    if (DialogOpen) {
      if (ProgressDialog.show) ProgressDialog.show(percent);
    } else {
      PrintPercent(percent);
      YieldToGui();
      if (PollKey() == 0x1B) ProgressCancelled = 1;
    }
    ++UpdateCount;
    ProgressPercent = static_cast<u16>(percent);
  }
  return ProgressCancelled ? 1 : 0;
}

int PollProgressCancel() {
  if (ProgressState != 2) return 0;
  if (ProgressCancelled) return 1;
  const u32 now = TickCount();
  // The unsigned difference stays right when the tick count wraps past zero.
  if (now - LastCancelPoll < kCancelPollInterval) return 0;
  LastCancelPoll = now;
  if (DialogOpen) {
    // Repeats the old percentage, just to give the dialog its turn.
    if (ProgressDialog.show) ProgressDialog.show(ProgressPercent);
  } else if (CommandInput.takePolledKey() == 0x1B) {  // the key is taken, as a busy command takes it
    ProgressCancelled = 1;
  }
  return ProgressCancelled ? 1 : 0;
}

void CloseProgressDisplay(int error) {
  if (ProgressState == 2) {
    if (DialogOpen) {
      if (ProgressDialog.close) ProgressDialog.close();
      DialogOpen = false;
    } else {
      // Cancel wins over an error; the words are padded to eight characters to cover the
      // percentage.
      ConPutString(ProgressCancelled ? "\rCancel  " : error ? "\rError   " : "\rComplete");
      YieldToGui();
    }
  }
  ProgressState = 0;
  ProgressCancelled = 0;
  ProgressTotal = 0;
  ProgressDone = 0;
  UpdateCount = 0;
}

void ResetTransferProgress() {
  TransferPercent = 0;
  UpdateCount = 0;
}

int ShowTransferProgress(int percent) {
  if (UpdateCount == 0) {
    // The first call after a reset prints 0 whatever percent is; a second call with 30 prints 30.
    PrintPercent(static_cast<int>(TransferPercent));
  } else if (static_cast<u32>(percent) > TransferPercent) {
    PrintPercent(percent);
    TransferPercent = static_cast<u32>(percent);
  }
  ++UpdateCount;
  return 1;
}

int LoadProgressPercent() {
  // in 64 bits: no overflow for files above 42 MB, never above 100
  if (ProgressTotal == 0 || ProgressDone >= ProgressTotal) return -1;
  // Rounds down: 2 of 3 gives 66.
  return static_cast<int>(static_cast<u64>(ProgressDone) * 100 / ProgressTotal);
}
