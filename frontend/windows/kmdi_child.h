// The base of every debugger child window: an MDI child bound to its kind's
// layout record (rectangle, state, z-rank, colours, font). It keeps the
// record up to date as the window moves, sizes, minimises and is activated,
// minimises instead of closing (Inspect windows close), and takes the
// window hot keys.
#pragma once
#include <QMdiSubWindow>

#include "core/runtime/core_types.h"
#include "frontend/app/window_layout.h"

class QMenu;

class KMDIChild : public QMdiSubWindow {
  Q_OBJECT

 public:
  KMDIChild(int kind, const QString& title);
  ~KMDIChild() override;

  int Kind() const { return kind_; }
  WindowLayoutRecord& Layout() const;

  // Mode 0: take the record's rectangle, state and font (construction);
  // mode 1: the first pass of a re-layout (minimise or restore, new font);
  // mode 2: the second pass (to top, maximise or move to the rectangle).
  void ApplyWindowLayout(int mode);
  // Takes the window's rectangle and state into its record.
  void SaveWindowLayout();
  // The font and background colour made from the record.
  const QFont& WindowFont() const { return font_; }
  QColor BackgroundColour() const;
  // Replaces the font and stores it in the record.
  virtual void SetWindowFont(const QFont& font);

  // Data windows refresh their lines (1: from the core).
  virtual void Refresh(int how);
  // Repaints the whole client area (not while minimised).
  virtual void RepaintWindow();
  // The window hot keys; true when the key was taken.
  virtual bool KeyDown(QKeyEvent* event);
  // The kind's own popup for the menu bar (null: none).
  virtual QMenu* ChildMenu() { return nullptr; }
  // A command of the current window: -1 not its own, 0 greyed, 1 enabled.
  virtual int CommandState(int id);
  virtual void RunCommand(int id);
  // Whether a command of the current window shows a check mark.
  virtual bool CommandChecked(int) { return false; }
  // Mouse selection state; the grid windows keep one.
  virtual void ClearSelectionState() {}

  // Asked when the program ends: false keeps it running.
  virtual bool CanClose() { return true; }
  // Called by the frame once the window is in the MDI client.
  void AttachedToClient();
  // The activation: z-ranks, current kind and legend.
  virtual void Activated();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;

  // Rebuilds font_ from the record.
  void MakeFont();

 private:
  int kind_;
  QFont font_;
  int applying_ = 0;  // while non-zero, geometry changes are ours: not saved
  friend struct LayoutApplyGuard;
};
