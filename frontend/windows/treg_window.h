// TRegWindow: the Register window: the general registers and the PC, and
// with the status view the system registers, each value changed through
// the register dialog, zeroed, incremented or decremented.
#pragma once
#include <QStringList>

#include "frontend/windows/tsub_window.h"

class TRegWindow : public TSubWindow {
  Q_OBJECT

 public:
  TRegWindow(int kind, const QString& title);

  const char* GetClassName() const override { return "RegWindow"; }
  int GetLine(int row, uint64_t line, char* text, u32 size) override;
  void Refresh(int reset) override;
  void ActivateLine(u16 flags, QPoint point) override;
  void KeyF3() override;
  void KeyF6() override;
  void KeyF7() override;
  void KeyF9() override;
  int CommandState(int id) override;
  void RunCommand(int id) override;
  bool CommandChecked(int id) override;

  // The register dialog on the cursor line (a beep on the separator).
  void ChangeValue();
  // Sets the cursor line's register to "0", or to its value with "+1" or
  // "-1" appended (the core evaluates the sum); the cursor row repaints.
  void SetCursorRegister(const char* suffix, bool zero);

  // Value texts of the register dialog, newest first.
  QStringList ValueHistory;

 private:
  // The name and "0x%08lX" value of the register on the cursor line, read
  // now; the name is empty on the separator.
  void CursorRegister(std::string* name, std::string* value) const;
  // The other data windows read the changed registers again.
  void RegisterChanged();
  void ToggleView(u16 bit, bool refresh);
};
