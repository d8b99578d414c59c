// TWatchWindow and TLocalWindow: the console watch list and the current
// function's local variables as line lists, each line with its value and
// '+'/'-' marks for structures, arrays and pointers that expand into
// element lines. From a line the user inspects, re-watches and (in the
// Watch window) adds and deletes entries.
#pragma once
#include <QStringList>
#include <string>

#include "frontend/windows/tsub_window.h"

// What the two windows share: the lines come from the core's supplier of
// the window; Enter expands, F6 inspects, F7 watches the cursor line.
class TVariableWindow : public TSubWindow {
  Q_OBJECT

 public:
  TVariableWindow(int kind, const QString& title);

  using TSubWindow::GetLine;
  int GetLine(int row, uint64_t line, char* text, u32 size) override;
  void ActivateLine(u16 flags, QPoint point) override;
  void KeyF6() override { Inspect(); }
  void KeyF7() override { Watch(); }
  void EvChar(u16 c) override;
  int CommandState(int id) override;
  void RunCommand(int id) override;

  // The text of the cursor line, read now (empty without lines).
  std::string CursorLineText() const;
  // Expands or collapses the cursor line.
  void Expand();
  // The cursor line's expression to an Inspect window.
  void Inspect();
  // The cursor line's expression as a new watch.
  virtual void Watch();

 protected:
  virtual int SetLineExpanded(int flag, u32 line) = 0;
  // Whether the cursor line shows an expansion mark.
  virtual bool CursorLineExpandable() const = 0;
  // The cursor line's expression.
  std::string CursorExpression() const;
  // The line supplier's text of line n (bit 15: its expression).
  virtual void ReadLine(char* text, u32 size, u32 line) const = 0;
  // Whether the cursor line is a caption, which names nothing to inspect
  // or watch.
  virtual bool OnCaptionLine() const { return false; }
};

class TWatchWindow : public TVariableWindow {
  Q_OBJECT

 public:
  TWatchWindow(int kind, const QString& title);

  void Refresh(int reset) override;
  const char* GetClassName() const override { return "WatchWindow"; }
  void InsertKey() override;
  void DeleteKey() override;
  void KeyF3() override { DeleteAll(); }
  int CommandState(int id) override;
  void RunCommand(int id) override;
  void Watch() override;

  // Ins: the watch dialog until an empty text, again while the core
  // refuses the expression.
  void AddWatches();
  void DeleteAll();
  void RealtimeRam();

  QStringList BaseHistory, TimeHistory;

 protected:
  void ReadLine(char* text, u32 size, u32 line) const override;
  int SetLineExpanded(int flag, u32 line) override;
  bool CursorLineExpandable() const override;

 private:
  // An entry line (not an element line) is under the cursor.
  bool OnEntryLine() const;
};

class TLocalWindow : public TVariableWindow {
  Q_OBJECT

 public:
  TLocalWindow(int kind, const QString& title);

  const char* GetClassName() const override { return "LocalWindow"; }
  void Refresh(int reset) override;
  void KeyF9() override { ToggleOffsets(); }
  int CommandState(int id) override;
  void RunCommand(int id) override;
  bool CommandChecked(int id) override;
  void ToggleOffsets();

 protected:
  void ReadLine(char* text, u32 size, u32 line) const override;
  int SetLineExpanded(int flag, u32 line) override;
  bool CursorLineExpandable() const override;
  // Inside an inlined body a caption line names the function or inlined
  // function whose variables follow; it has no expression.
  bool OnCaptionLine() const override;
};

TWatchWindow* AsWatchWindow(KMDIChild* window);
TLocalWindow* AsLocalWindow(KMDIChild* window);
