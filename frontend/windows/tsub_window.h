// TSubWindow: the line-list window base of the data windows. It keeps a
// virtual list (line count, top line, cursor row and their saved copies)
// and never stores the list: every painted, searched or copied row is asked
// of GetLine; only what each window row showed when last painted is kept, so
// that a refresh repaints the rows that changed. Keys, clicks and the scroll
// bar move the cursor and the view; Enter, Ins, Del and the function keys go
// to the window's own commands.
#pragma once
#include <QColor>
#include <QFont>
#include <QPoint>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/windows/tks_window.h"

class QAction;
class QMenu;
class QScrollBar;

// Attributes GetLine answers: normal text, the cursor line, nothing drawn;
// any other value draws in the layout's third colour.
enum : int { LineNormal = 7, LineCursor = 0x70, LineHidden = 0xFFFF };

// The scroll codes of EvVScroll.
enum ScrollCode : int {
  ScrollLineUp = 0,
  ScrollLineDown = 1,
  ScrollPageUp = 2,
  ScrollPageDown = 3,
  ScrollThumbPosition = 4,
  ScrollThumbTrack = 5,
  ScrollTop = 6,
  ScrollBottom = 7,
  ScrollEnd = 8,
};

// One item of a data window's own menu: command id (0 a separator) and
// menu text (UTF-8, '&' before the access key, '\t' before the key shown);
// checkable items show the window's CommandChecked.
struct SubWindowMenuItem {
  int id;
  const char* text;
  bool checkable;
};

// The row a search reads GetLine with.
constexpr int SearchRow = 0xFFFF;
// ActivateLine's flags for the keyboard (Enter).
constexpr u16 ActivateFromKeyboard = 0xFFFF;

class TSubWindow : public TKSWindow {
  Q_OBJECT

 public:
  TSubWindow(int kind, const QString& title, int headerRows = 0);
  ~TSubWindow() override;

  // The list. Line counts and positions are 64-bit: a list may have more
  // lines than a 32-bit count holds (memory over the whole address space).
  int64_t RangeStart = 0;       // the Inspect window's first element index
  uint64_t LineCount = 0;
  uint64_t TopLine = 0;         // line shown in window row 0
  uint64_t SavedTopLine = 0;    // after the last completed move
  u16 ItemColumn = 0;           // item of the cursor within its line
  u16 CursorRow = 0;            // the cursor line is TopLine + CursorRow
  u16 SavedCursorRow = 0;
  u16 FirstVisibleItem = 0;     // the Memory window's horizontal shift
  u16 ItemsPerLine = 0;         // 0: Left and Right do nothing
  u16 HighlightedRow = 0;       // window row + 1 last drawn as the cursor line
  u16 IsActiveWindow = 0;
  u16 ScrollBarState = 0;       // bit 0 range set, bit 1 shown
  u16 QuotePrefixPending = 0;   // after Ctrl+Q

  int HeaderRows() const { return headerRows_; }
  // The line under the cursor, computed from the position now (never from
  // what was painted): commands on the cursor line take it from here.
  uint64_t CursorLine() const { return TopLine + CursorRow; }
  // A cursor line exists: the cursor is below the header rows and inside
  // the list.
  bool HasCursorLine() const { return CursorRow >= headerRows_ && CursorLine() < LineCount; }

  virtual const char* GetClassName() const { return "TSubWindow"; }

  // The text of a line (at most size - 1 bytes, NUL-ended) and its
  // attribute. The base answers 1 with the pending message's text while one
  // is pending, 1 with an empty text for a line at or beyond LineCount, else
  // 0; every override calls it first and answers 7 when it is not 0. Header
  // rows get their fixed text whatever the line; a search reads SearchRow.
  using TKSWindow::GetLine;
  int GetLine(int row, int line, char* text, u32 size) final;
  virtual int GetLine(int row, uint64_t line, char* text, u32 size);
  int SearchLine(int64_t line, char* text, u32 size) override;
  // GetLine inside an abort bracket: an error in a line supplier of the
  // core gives an empty line, never an abort through the window system.
  int GuardedLine(int row, uint64_t line, char* text, u32 size);

  // Paints one window row.
  virtual void DrawRow(QPainter& painter, int row);
  // Re-reads the lines: cursor and top line from their saved copies, clamped
  // to the list; with reset the scroll bar is set up; the rows whose text
  // or attribute changed repaint (RepaintChangedRows).
  // Subclasses set LineCount (and any saved position) first.
  void Refresh(int reset) override;
  // Reads every window row and repaints the rows that differ from what was
  // last drawn there; the whole area when the window's look (size, font,
  // colours, activation, sideways shift, found text, selection) changed
  // since, or when the widest line changed.
  void RepaintChangedRows();
  // The Memory window shifts its items; 1 when it did.
  virtual int AdjustColumns(int recompute);
  // After a one-line scroll: 2 towards the start, 0 towards the end.
  virtual void LineScrolled(int direction);
  // The cursor to the found line after a search: a line out of view comes
  // to stand a third of the rows from the top.
  virtual void GoToLine();
  // Where the cursor goes to stand on a line. Where the line is shown below
  // the header rows the top line stays (shown); otherwise the line stands
  // rowsDown rows under a new top line, which stays within the last full
  // page when lastPageFull.
  struct LinePlace {
    uint64_t top;
    u16 row;
    bool shown;
  };
  LinePlace PlaceOnLine(uint64_t line, uint64_t rowsDown, bool lastPageFull) const;
  // Double click (flags 0: the mouse) or Enter (ActivateFromKeyboard): the
  // cursor to the clicked row. Subclasses call it first, then act.
  virtual void ActivateLine(u16 flags, QPoint point);
  virtual void InsertKey() {}
  virtual void DeleteKey() {}
  virtual void KeyF1();
  virtual void KeyF2();
  virtual void KeyF3() {}
  virtual void KeyF4();
  virtual void KeyF5();
  virtual void KeyF6() {}
  virtual void KeyF7() {}
  virtual void KeyF8();
  virtual void KeyF9() {}
  virtual void KeyF10();
  // A character (control characters below 28): the WordStar keys, Enter
  // and Esc.
  virtual void EvChar(u16 character);

  // Moves.
  void CursorUp();
  void CursorDown();
  void CursorLeft();
  void CursorRight();
  // One page towards the start; 1 when a step reached top line 0.
  int PageUp();
  void PageDown();
  // The scroll bar's codes (position for ScrollThumbPosition, 0..1000).
  void EvVScroll(int code, int position = 0);
  // Redraws after a move from (oldRow, oldTop) and takes the saved copies.
  void UpdateCursor(int oldRow, uint64_t oldTop);
  // Repaints the cursor row where it is.
  void RedrawCursorRow() { UpdateCursor(CursorRow, TopLine); }
  void TakeSavedCopies();
  void UpdateScrollThumb();
  // The scroll bar's position now (0..1000).
  int ScrollThumb() const;
  QScrollBar* ScrollBar() const { return scrollBar_; }
  // The horizontal scroll bar, shown while a line is wider than the window;
  // its value is the first column shown.
  QScrollBar* SidewaysBar() const { return sideBar_; }
  int FirstColumnShown() const { return shift_; }
  // Whether lines wider than the window scroll sideways (the Memory window
  // fits its items to the width instead).
  virtual bool ScrollsSideways() const { return true; }
  // Find and Find next from the cursor line (F4, Ctrl+F4, Ctrl+F, Ctrl+L);
  // the keys first need a stopped target, the menu commands do not.
  void RunFind(bool next, bool checkRunning);

  // The window's own menu (null without one) and its actions.
  QMenu* ChildMenu() override;
  QAction* MenuAction(int id) const;
  // Greys and ticks the menu's items as CommandState and CommandChecked say.
  void UpdateMenu();

  // The character-grid base's operations.
  bool LineUp() override;
  bool LineDown() override;
  void EndSelect() override;
  int FetchRow(int row) override;
  int GetMinHeight() const override;
  void ResizeGrid() override;
  void PaintView(QPainter& painter, const QRect& update) override;
  void ViewKeyPress(QKeyEvent* event) override;
  // A right click on a line of the current window puts the cursor there
  // before the popup opens: its items act on the cursor line.
  void ViewMousePress(QMouseEvent* event) override;
  void ViewMouseRelease(QMouseEvent* event) override;
  void ViewMouseDoubleClick(QMouseEvent* event) override;
  // Puts the cursor on the line at the client point (a row below the
  // lines: the last line), as a plain click does.
  virtual void PlaceCursorAt(QPoint point);
  void Activated() override;
  int CommandState(int id) override;
  void RunCommand(int id) override;

 protected:
  // Builds the menu of ChildMenu from the window's items (once).
  void SetMenuItems(const SubWindowMenuItem* items, int count);
  // The horizontal scroll bar has just come up below the grid, taking
  // height pixels of it; the base leaves the window as it is.
  virtual void SidewaysBarShown(int height);
  // Before the menu shows (after the enablers): the window may rename items.
  virtual void InitMenuPopup() {}
  // Activation changed (IsActiveWindow is already set).
  void ActivationChanged(bool active);
  // The colours of a row's attribute.
  void RowColours(int attribute, QColor* background, QColor* text) const;

 private:
  int StepDown();
  int StepUp();
  int LastRow() const;
  void UpdateRows(int first, int last);
  void WalkCursorTo(int row);
  void ShowScrollBar(bool show);
  void ScrollBarAction(int action);
  void AfterScroll(int pageUpResult);
  // Shows, sizes or hides the horizontal scroll bar for the widest line
  // the last full repaint drew.
  void UpdateSidewaysBar();

  // What a window row showed when a paint last covered it whole: its line,
  // attribute (BlankRow below the list) and text.
  struct DrawnRow {
    bool valid = false;
    uint64_t line = 0;
    int attribute = 0;
    std::string text;
  };
  // The window-wide state every row is drawn in.
  struct DrawnLook {
    int rows = 0, columns = 0, width = 0, cellWidth = 0, cellHeight = 0, shift = 0;
    u16 active = 0, itemColumn = 0, firstItem = 0;
    int64_t foundLine = 0;
    u16 foundColumn = 0, matchLength = 0;
    QColor background, text, lineNumber;
    QFont font;
    bool operator==(const DrawnLook&) const = default;
  };
  DrawnLook CurrentLook() const;
  void ForgetDrawnRows();
  // Moves the drawn rows of the list area with its pixels (a one-line scroll).
  void ScrollDrawnRows(bool towardStart);

  int headerRows_;
  QScrollBar* scrollBar_ = nullptr;
  QScrollBar* sideBar_ = nullptr;
  int shift_ = 0;   // the first column shown
  int widest_ = 0;  // the longest line drawn since the last full repaint
  QMenu* menu_ = nullptr;
  std::vector<SubWindowMenuItem> menuItems_;
  std::vector<char> lineBuffer_;
  std::vector<DrawnRow> drawn_;
  DrawnLook drawnLook_;
  DrawnRow* capture_ = nullptr;  // where GuardedLine keeps the row being drawn
  int captureRow_ = -1;
};

TSubWindow* AsSubWindow(KMDIChild* window);
// Removes the console's symbol marker bytes (0xFF before a symbol name,
// 0xFE after it) from a line, in place: a window shows the plain text.
void StripSymbolMarkers(char* text);
