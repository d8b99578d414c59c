// TBreakWindow: the Break window: the software break points, the hardware
// break events and the trigger events under a fixed header row; entries are
// added, enabled or disabled, deleted, saved and reloaded through the core.
#pragma once
#include <functional>

#include "frontend/windows/tsub_window.h"

// The access-break dialog (true on OK; it sends its command itself). Until
// one is set the window's access-break command stays grey.
extern std::function<bool(QWidget* owner)> AccessBreakDialogHook;

class TBreakWindow : public TSubWindow {
  Q_OBJECT

 public:
  TBreakWindow(int kind, const QString& title);

  const char* GetClassName() const override { return "BreakWindow"; }
  int GetLine(int row, uint64_t line, char* text, u32 size) override;
  void Refresh(int reset) override;
  void ActivateLine(u16 flags, QPoint point) override;
  void InsertKey() override;
  void DeleteKey() override;
  void KeyF3() override;
  void KeyF4() override;
  void KeyF6() override;
  void KeyF7() override;
  void KeyF9() override;
  int CommandState(int id) override;
  void RunCommand(int id) override;

  // The break-point dialog; on OK the list shows its last line.
  void AddBreakPoint();
  // Enables or disables, or deletes, the entry on the cursor line as it is
  // now (never the header row); deletes every entry.
  void ToggleCursorEntry();
  void DeleteCursorEntry();
  void DeleteAll();
  void AccessBreak();
  void ReloadList();
  void SaveList();
  // Whether the cursor line is an enabled entry (its sixth character 'E').
  bool CursorEntryEnabled();

 protected:
  void InitMenuPopup() override;

 private:
  // Posts a break-point request (operation and, for a line, the line) to
  // the core; a beep when the list holds only the header.
  void Send(u16 code);
  // The cursor line's operation, or a beep off the list's entries.
  void SendForCursorLine(u16 action);
};
