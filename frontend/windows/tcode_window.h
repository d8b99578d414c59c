// TCODEWindow: the two code windows (kinds 12 and 13) that show the core's
// code area in turn; the passive one keeps the rows it showed last. Shift
// clicks trace and step; a click moves the core's cursor.
#pragma once
#include "core/runtime/front_end_protocol.h"
#include "frontend/windows/tmain_window.h"

class TCODEWindow : public TMainWindow {
  Q_OBJECT

 public:
  TCODEWindow(int kind, const QString& title);

  // 0 none, 1 file fixed, 2 function fixed, 3 flip; bit 15 the passive
  // window of a locked pair.
  u16 lockMode = 0;
  u32 lockStart = 0, lockSize = 0;
  QString baseTitle;
  QString titleSuffix;

  TCODEWindow* Other() const;
  void RunInterpreter() override;
  void ViewFocusIn() override;
  void ViewMousePress(QMouseEvent* event) override;
  void ViewMouseRelease(QMouseEvent* event) override;
  void ViewMouseDoubleClick(QMouseEvent* event) override;
  void RepaintWindow() override;
  void ResizeGrid() override;
  int CommandState(int id) override;
  void RunCommand(int id) override;
  bool CommandChecked(int id) override;
  QMenu* ChildMenu() override;
  // Lock mode 1 (file fixed), 2 (function fixed) or 3 (flip); choosing the
  // mode this window already has returns both windows to 0. False when the
  // range of the file or function around the PC cannot be found.
  bool ChooseLockMode(int mode);
  // The line-number (source) or address dialog; on OK the view's thumb
  // follows.
  void LineNumberDialog();
  // The code view to the PC (when the target is stopped).
  void ShowPc();
  // Watch (422) or Inspect (423) at the cursor: the core takes the
  // expression under its cursor; when it finds none the expression dialog
  // asks until the core takes one or the answer is empty.
  void WatchOrInspectAtCursor(bool inspect);

 private:
  void Click(const QPoint& position);
  // Ctrl+right click: the core's cursor to the row, then the Run popup.
  void RunPopup(const QPoint& at);
  // Whether the core finds the range a lock mode needs (1 file, 2 function).
  bool LockRangeFound(int mode) const;
  QPoint clickPosition_{-1, -1};
  QMenu* menu_ = nullptr;
};

TCODEWindow* AsCodeWindow(KMDIChild* window);
// Set while the front end's own Inspect (0x8100) runs: its request 1
// carries the window's position already.
extern bool InspectFromFrontEnd;
// Makes w the code window that shows the core's code area; the other keeps
// a picture of its rows.
void SetActiveCodeWindow(TCODEWindow* w);
// Takes PendingCodeTitle as the window's base title and adds the lock
// mode's suffix and "-1" for the second window.
void RetitleCodeWindow(TCODEWindow* w);
// The core's requests that concern the code windows: 8, 9, 21, 23, 26.
void SwitchCodeWindows();
void AnswerLineVisible(RequestParams& params);
void ResetCodeWindowModes();
void LineNumberRequest();
void ShowPcRequest();
