// TBtraceWindow: the Back Trace window: the call chain from the innermost
// frame out, rebuilt whenever the window is activated or refreshed; a line
// jumps to its source position in the code window.
#pragma once
#include "frontend/windows/tsub_window.h"

// Bit 0 the source column, bit 1 the address word of each line.
extern u16 BacktraceViewFlags;

class TBtraceWindow : public TSubWindow {
  Q_OBJECT

 public:
  TBtraceWindow(int kind, const QString& title);

  const char* GetClassName() const override { return "BtraceWindow"; }
  int GetLine(int row, uint64_t line, char* text, u32 size) override;
  void Refresh(int reset) override;
  void ActivateLine(u16 flags, QPoint point) override;
  void Activated() override;
  void EvChar(u16 character) override;
  void KeyF6() override;
  void KeyF7() override;
  void KeyF9() override;
  int CommandState(int id) override;
  void RunCommand(int id) override;
  bool CommandChecked(int id) override;

  // The code window shows the cursor line's source position (or its
  // address); the Back Trace window comes back to the top a little later.
  void JumpToSource();

 private:
  void ToggleView(u16 bit);
};
