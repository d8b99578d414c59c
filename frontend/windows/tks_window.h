// TKSWindow: the character-grid window base of the debugger's child
// windows: the cell grid measured from the layout's font, mouse selection
// with copy to the clipboard, the page copy, painting rows with the layout's
// colours and the text search that every window shares.
#pragma once
#include <QRegion>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "frontend/windows/kmdi_child.h"

class QPainter;
class QScrollBar;
class TKSWindow;

// The client area of a grid window: it hands painting, mouse, keys and
// text input to its window.
class KGridView : public QWidget {
  Q_OBJECT

 public:
  explicit KGridView(TKSWindow* owner);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key of the grid

 private:
  TKSWindow* owner_;
};

// Selection states.
enum : u16 {
  SelectIdle = 0,
  SelectArmed = 1,
  SelectInside = 2,
  SelectBelow = 4,
  SelectAbove = 8,
  SelectFinishing = 10,
  SelectJustActivated = 0x8000,
  SelectPageCopy = 0x4000,
};
// SelectTo's column that finishes a selection.
constexpr int SelectFinishColumn = 0x7FFF;

// The shared one-row buffers that FetchRow fills and PaintRow draws.
constexpr int RowBufferSize = 512;
extern char RowTextBuffer[RowBufferSize];
extern u8 RowAttrBuffer[RowBufferSize];
// The in-row selection: start column, end column, row length.
extern u16 SelectionColumns[3];
// The window that follows the mouse while a selection runs.
extern TKSWindow* MouseCaptureWindow;
// Search texts, newest first (code page 932), at most 30.
extern std::vector<std::string> FindHistory;
// The find dialog: the text to search and whether to search backward;
// false for Cancel. Tests answer it; by default a small dialog asks.
extern std::function<bool(TKSWindow* owner, std::string* text, bool* backward)> FindDialogHook;

struct FindState {
  u16 direction = 1;  // bit 0 forward; bit 15 as the core asked
  int64_t continueLine = 0;
  int64_t foundLine = 0;
  u16 foundColumn = 0;
  u16 matchLength = 0;
};

class TKSWindow : public KMDIChild {
  Q_OBJECT

 public:
  TKSWindow(int kind, const QString& title);
  ~TKSWindow() override;

  KGridView* View() const { return view_; }
  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  u16 SelectionState() const { return selection_; }
  FindState& Find() { return find_; }
  u32 ActivationTick() const { return activationTick_; }

  // The text of line into text (size bytes); returns its attribute, -1
  // when there is no such line (a search ends there).
  virtual int GetLine(int row, int line, char* text, u32 size);
  // The line the text search reads (by default GetLine on row 0).
  virtual int SearchLine(int64_t line, char* text, u32 size) { return GetLine(0, static_cast<int>(line), text, size); }
  virtual bool LineUp();
  virtual bool LineDown();
  virtual void BeginSelect() {}
  virtual void EndSelect() {}
  // Fills RowTextBuffer and RowAttrBuffer with window row; the length.
  virtual int FetchRow(int row);
  // 1 word character, 2 blank, 3 other.
  virtual int CharClass(u8 c) const;
  virtual int GetMinHeight() const { return 0; }
  // Columns a copied row leaves out at its start (the source view's margin).
  virtual int CopyMarginColumns() const { return 0; }
  // Recomputes columns and rows from the client size.
  virtual void ResizeGrid();
  // Paints the update rectangle of the client area.
  virtual void PaintView(QPainter& painter, const QRect& update);
  // The whole region the paint under way covers (the update rectangle is
  // its bounding rectangle).
  const QRegion& PaintRegion() const { return paintRegion_; }

  // Mouse, keys and focus of the client area.
  virtual void ViewMousePress(QMouseEvent* event);
  virtual void ViewMouseMove(QMouseEvent* event);
  virtual void ViewMouseRelease(QMouseEvent* event);
  virtual void ViewMouseDoubleClick(QMouseEvent* event);
  // The wheel scrolls three lines a notch (LineUp, LineDown).
  virtual void ViewWheel(QWheelEvent* event);
  virtual void ViewKeyPress(QKeyEvent* event);
  virtual void ViewKeyRelease(QKeyEvent*) {}
  virtual void ViewInputMethod(QInputMethodEvent*) {}
  virtual QRect CaretRect() const { return QRect(); }
  virtual void ViewFocusIn() {}
  virtual void ViewFocusOut() {}

  // One step of a mouse selection (heartbeat and mouse handlers).
  void SelectionStep();
  void SelectTo(int column, int row);
  // Copies every visible row to the clipboard as lines.
  void PageCopy();
  void ClearSelectionState() override;
  bool RowSelected(int row) const;
  // Searches from start for the find text; 1 found, 0 not found or
  // cancelled. next: the newest text of the history, no dialog.
  int FindText(bool next, int64_t start, int64_t limit);
  void RepaintWindow() override;
  void Activated() override;
  void SetWindowFont(const QFont& font) override;
  int CommandState(int id) override;
  void RunCommand(int id) override;

  // A left press this soon after a marked activation (the click that
  // activated the window) starts no selection.
  bool PressOnActivation() const;
  // The left button's release ends a plain click that puts the cursor on
  // the anchor cell: a press that started no selection yet, or the press
  // that activated the window.
  bool ClickPlacesCursor(const QMouseEvent* event) const;

  // The popup of the window at a client point (a keyboard call: null).
  void ShowPopup(const QPoint* at);
  // A popup may open: no selection runs and the last one is 4 ticks old.
  bool PopupAllowed() const;
  void NotePopup();

 protected:
  // A minimised window holds the keyboard itself (its grid is hidden), and
  // may still hold it after a restore: its keys go where the grid's would.
  void keyPressEvent(QKeyEvent* event) override;
  // Draws columns [first, end) of a window row from the shared row buffers,
  // highlighted from SelectionColumns or when the row is in a block.
  void PaintRow(QPainter& painter, int row);
  // Draws text cells (code page 932 bytes) with their attributes.
  void DrawCells(QPainter& painter, int row, int firstColumn, const char* text, const u8* attributes, int count,
                 bool highlight);
  QRect CellRect(int column, int row, int count = 1) const;
  // Puts the grid beside a vertical scroll bar (range 0 to 1000, never
  // focused) as the window's widget; returns the scroll bar. With sideways,
  // a horizontal scroll bar (hidden) goes below the grid.
  QScrollBar* FrameGridWithScrollBar(QScrollBar** sideways = nullptr);

  u16 selection_ = SelectIdle;
  int anchorColumn_ = 0, anchorRow_ = 0;
  // The left button went down as the click that activated the window.
  bool activatingPress_ = false;
  u32 activationTick_ = 0;
  u16 modifierWord_ = 0;

 private:
  void MeasureFont();
  void StartBlock();
  bool StepBlockToward(int row);
  void FinishSelection();
  std::string BlockText() const;

  friend class KGridView;
  KGridView* view_;
  QRegion paintRegion_;
  int cellWidth_ = 8, cellHeight_ = 16;
  int columns_ = 1, rows_ = 1;
  FindState find_;
  // The row block: window rows blockFirst_..blockLast_ and their texts.
  bool block_ = false;
  int blockFirst_ = 0, blockLast_ = 0;
  std::vector<std::string> blockLines_;
  u32 popupTick_ = 0;
  int wheelRest_ = 0;  // the part of a notch not scrolled yet
};

// The bits of the current modifier keys: 0 Shift, 3 Alt, 4 Ctrl.
u16 ModifierBits();
u16 ModifierBitsOf(Qt::KeyboardModifiers modifiers);
// The heartbeat's tick count (frontend/app/core_bridge.h).
u32 CurrentTick();
