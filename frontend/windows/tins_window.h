// TInsWindow: an Inspect window: a header line with the inspected value's
// type, expression and value, and a line per member of a structure or per
// element of an array or of the memory a pointer points to. From a line
// the user opens a further Inspect window, watches it, prints it in the
// command area, changes it, limits the element range or toggles the radix.
// The windows form a chain: activating one closes those opened after it.
#pragma once
#include <QPointer>
#include <string>

#include "frontend/windows/tsub_window.h"

// The radix of every Inspect window (10 or 16), taken from the core's
// radix when the first window of an empty chain opens.
extern i16 InspectRadix;
// The expression and line count of the last range set, so that a new
// window on the same expression keeps the range's length.
extern std::string LastInspectExpression;
extern u32 LastInspectLineCount;

// The lines of a value kind (1 scalar, 2 pointer, 3 structure, 4 array),
// the header included: an element size of 0 gives the header alone.
u32 InspectLineCount(u16 kind, u32 itemCount, u32 elementSize, u32 totalSize);

class TInsWindow : public TSubWindow {
  Q_OBJECT

 public:
  // The value is the one the request block names: the point (MDI-client
  // pixels) in its first two words, the expression in its fourth, and
  // the scope in WatchScope.
  TInsWindow(int kind, const QString& title);
  ~TInsWindow() override;

  const char* GetClassName() const override { return "InsWindow"; }
  using TSubWindow::GetLine;
  int GetLine(int row, uint64_t line, char* text, u32 size) override;
  void RepaintWindow() override;
  // After a step or a change of values: the header is read again and only
  // the rows that changed repaint.
  void RepaintValues();
  void ActivateLine(u16 flags, QPoint point) override;
  void KeyF2() override {}  // no window cycling from an Inspect window
  void KeyF5() override { ToggleRadix(); }
  void KeyF6() override { InspectLine(); }
  void KeyF7() override { WatchLine(); }
  void KeyF8() override { ViewLine(); }
  void KeyF9() override { RangeDialog(); }
  void KeyF10() override { ChangeDialog(); }
  void EvChar(u16 c) override;
  void ViewKeyPress(QKeyEvent* event) override;
  void Activated() override;
  int CommandState(int id) override;
  void RunCommand(int id) override;
  void InitMenuPopup() override;

  u16 ValueKind() const { return valueKind_; }
  const std::string& Expression() const { return expression_; }
  KMDIChild* Opener() const { return opener_; }

  // The range dialog's text: "first,last" or a single index. False when
  // it is refused (the status says why).
  bool SetRange(const QString& text);
  // The change dialog's text assigned to the cursor line's value.
  bool ChangeValue(const QString& text);
  // The cursor line's value in a new Inspect window.
  void InspectLine();
  void WatchLine();
  void ViewLine();
  void RangeDialog();
  void ChangeDialog();
  void ToggleRadix();
  // Back to the window that was current when this one opened.
  void ReturnToOpener();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  // A line wider than the window brings up the sideways bar: the window
  // grows by the bar, so that it still shows the rows it was sized for.
  void SidewaysBarShown(int height) override;

 private:
  // The cursor line's own expression and text (the header: the window's).
  bool BuildChildTexts(std::string* expression, std::string* lineText);
  // Sizes and places the window at the point, inside the MDI client.
  void Place(QPoint at, int rows);
  // Closes the windows opened after this one.
  void CloseLaterWindows();
  // Why the cursor line's value cannot be changed: 0 when it can, else
  // the core's message that says why.
  int ChangeRefusal();

  QPointer<KMDIChild> opener_;
  u16 valueKind_ = 0;
  u32 itemCount_ = 0;
  u32 elementSize_ = 0;
  u32 totalSize_ = 0;
  u32 scope_ = 0;
  // The code of the source line its expression was read on (the code
  // window's cursor line; LookupLineAddress), 0 none.
  u32 line_ = 0;
  // The base of the frame its scope stands for (a frame chosen in the Back
  // Trace window; ScopeFrameBase), 0 the innermost at the scope address.
  u32 frame_ = 0;
  std::string header_;
  std::string expression_;
};

TInsWindow* AsInspectWindow(KMDIChild* window);
// Every Inspect window formats its lines again.
void RepaintInspectWindows();
