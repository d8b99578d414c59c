// TCMDWindow: the command window (kind 11): the core's command area with
// its output history, the paste of clipboard text into the command line
// and the command-history dialog.
#pragma once
#include "frontend/windows/tmain_window.h"

class TCMDWindow : public TMainWindow {
  Q_OBJECT

 public:
  TCMDWindow(int kind, const QString& title);

  void RunInterpreter() override;
  void ViewKeyPress(QKeyEvent* event) override;
  int CommandState(int id) override;
  void RunCommand(int id) override;
  QMenu* ChildMenu() override;
  // Hands the clipboard's text to the core as typed input.
  void Paste();

 private:
  QMenu* menu_ = nullptr;
};

TCMDWindow* AsCommandWindow(KMDIChild* window);
