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
  // Chooses lock mode 3 (flip) or resets both windows when already chosen.
  void ChooseFlipMode();

 private:
  void Click(const QPoint& position);
  QPoint clickPosition_{-1, -1};
};

TCODEWindow* AsCodeWindow(KMDIChild* window);
// Makes w the code window that shows the core's code area; the other keeps
// a picture of its rows.
void SetActiveCodeWindow(TCODEWindow* w);
// Takes PendingCodeTitle as the window's base title and adds the lock
// mode's suffix and "-1" for the second window.
void RetitleCodeWindow(TCODEWindow* w);
// The core's requests that concern the code windows: 8, 9, 21, 26.
void SwitchCodeWindows();
void AnswerLineVisible(RequestParams& params);
void ResetCodeWindowModes();
