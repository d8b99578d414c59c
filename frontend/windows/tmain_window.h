// TMainWindow: the console window base of the command window and the two
// code windows. It shows the core's text screen, turns keys, text input,
// scroll-bar and mouse actions into the core's key slots, resumes the core
// and places the caret on the core's cursor.
#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <set>
#include <string>
#include <vector>

#include "frontend/windows/tks_window.h"

class QScrollBar;

class TMainWindow : public TKSWindow {
  Q_OBJECT

 public:
  TMainWindow(int kind, const QString& title);
  ~TMainWindow() override;

  // Resumes the core and serves it; the caret follows the core's cursor.
  virtual void RunInterpreter();
  // The screen row of window row w (code windows start at screen row 1,
  // the command window at CodeAreaRows).
  int ScreenRowOf(int windowRow) const;
  bool IsCodeWindow() const { return Kind() == 12 || Kind() == 13; }
  QScrollBar* ScrollBar() const { return scrollBar_; }

  // Places the caret at the core's cursor when this window owns it.
  void PlaceCaret();
  void ShowConsoleCaret(bool show);
  // Repaints cells [firstColumn, endColumn) x [firstRow, endRow) of the
  // screen that this window shows.
  void PaintCells(int firstColumn, int firstRow, int endColumn, int endRow);
  // Feeds one key event to the core.
  void FeedKey(u16 character, u16 keyCode, u16 modifiers);
  // Feeds text (UTF-16 from Qt) as code page 932 bytes, one key each.
  void FeedText(const QString& text);
  // Copies the window's visible rows from the screen into buffers (code
  // windows keep them while passive).
  void CopyScreenRows(std::vector<char>& text, std::vector<u8>& attributes) const;

  int GetLine(int row, int line, char* text, u32 size) override;
  bool LineUp() override;
  bool LineDown() override;
  void BeginSelect() override;
  void EndSelect() override;
  int FetchRow(int row) override;
  int GetMinHeight() const override { return 2 * CellHeight(); }
  void ResizeGrid() override;
  void PaintView(QPainter& painter, const QRect& update) override;
  void ViewKeyPress(QKeyEvent* event) override;
  void ViewKeyRelease(QKeyEvent* event) override;
  void ViewInputMethod(QInputMethodEvent* event) override;
  QRect CaretRect() const override;
  void ViewFocusIn() override;
  void ViewFocusOut() override;
  void ViewMousePress(QMouseEvent* event) override;
  void ViewMouseRelease(QMouseEvent* event) override;
  void Activated() override;
  int CommandState(int id) override;
  void RunCommand(int id) override;

  // Cached rows of a passive code window (empty when none).
  std::vector<char> cachedText;
  std::vector<u8> cachedAttributes;
  int cachedColumns = 0;

 protected:
  // Switches the core's keys to this window's area when they are elsewhere.
  void MatchInputFocus();
  void Scrolled(int action);

  bool painted_ = false;
  bool resizing_ = false;
  bool caretShown_ = false;
  QScrollBar* scrollBar_ = nullptr;

 private:
  // The window-wide state every row is drawn in.
  struct ConsoleLook {
    int columns = 0, width = 0, cellWidth = 0, cellHeight = 0, firstScreenRow = 0;
    QColor background, text, lineNumber;
    QFont font;
    bool operator==(const ConsoleLook&) const = default;
  };
  ConsoleLook CurrentLook() const;
  // Whether window row now differs from what it showed when last painted
  // whole (its cells up to the last one drawn, with their attributes).
  bool RowChanged(int row);
  // The row buffers' cells as a drawn row keeps them, with the caret's
  // column when it is drawn in the row.
  std::string RowCells(int row, int length) const;
  // The rows the core wrote since the last comparison repaint where they
  // differ from what they show.
  void RepaintChangedRows();

  std::vector<std::string> drawnRows_;
  std::vector<bool> drawnValid_;
  ConsoleLook drawnLook_;
  std::set<int> pendingRows_;
  bool rowCheckPosted_ = false;
  // The cells the caret was drawn in since the caret last moved.
  QRegion caretMarks_;
};

// The console window that has the keyboard focus (only it shows a caret).
extern TMainWindow* CaretOwnerWindow;
// Pasted text still waiting for the core, and its buffer.
extern std::string* PasteBuffer;

// Stops a busy core with Esc (window activation and focus): a few tries
// now, then on later turns of the event loop, for at most 10 s.
void StopBusyCore();
// The dirty rectangles of the command and code areas, repainted after
// every resume.
void RepaintConsoleAreas();
TMainWindow* AsConsole(KMDIChild* window);
// After the areas moved: the command area drawn from the history at its
// place, the core's cursor after its last row's text.
void PlaceCommandArea();
