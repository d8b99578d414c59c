// The progress display of loads and memory transfers: a percentage on the
// console line, or the front end's progress dialog when it asked for one,
// with Esc to cancel.
#pragma once
#include "core/runtime/core_types.h"

// The last percentage shown.
extern u16 ProgressPercent;

// What the front end's progress dialog provides; all null until it exists
// (the display then goes to the console).
struct ProgressDialogCalls {
  bool (*open)(const char* title);  // false when the dialog cannot be made
  void (*show)(int percent);
  void (*close)();
};
extern ProgressDialogCalls ProgressDialog;

// Starts a display (the dialog when ProgressState is 1); 1.
int OpenProgressDialog(const char* fileName);
// Shows the percentage when it grew; 1 when the user cancelled, else 0.
int ShowProgress(int percent);
// Between the percentages of a long piece of work: lets the display hear
// Esc (the dialog's events, or a waiting key on the console) without
// showing anything new; 1 when the user cancelled, else 0.
int PollProgressCancel();
// Closes the display at the end of a load: the dialog, or the end word on
// the console line ("\rComplete", "\rError   " or "\rCancel  ").
void CloseProgressDisplay(int error);
void ResetTransferProgress();
// The console percentage of a transfer; always 1.
int ShowTransferProgress(int percent);
// The percentage of ProgressDone of ProgressTotal as loads show it; -1 when
// nothing is to be shown.
int LoadProgressPercent();

// Progress display: 1 when the front end wants one.
void RequestProgressDisplay();
