// TStackWindow: the Stack window: the 128 words from the stack pointer up,
// each with its offset and, as the view says, its address and symbol.
#pragma once
#include "frontend/windows/tsub_window.h"

class TStackWindow : public TSubWindow {
  Q_OBJECT

 public:
  TStackWindow(int kind, const QString& title);

  const char* GetClassName() const override { return "StackWindow"; }
  int GetLine(int row, uint64_t line, char* text, u32 size) override;
  void KeyF6() override;
  void KeyF7() override;
  int CommandState(int id) override;
  void RunCommand(int id) override;
  bool CommandChecked(int id) override;

 private:
  void ToggleView(u16 bit);
};
