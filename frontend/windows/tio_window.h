// TIOWindow: the I/O window (kind 10): the chip's peripheral registers as a
// tree in the line list on the left, the detail pane on the right, the
// splitter between them and the help popup.
#pragma once
#include "frontend/windows/tsub_window.h"

class TIOInfo;
class TIOHelp;
class TIOSeparater;

// Bits 0-13 the selected node, bit 15 titles instead of short names; the
// splitter's x. Both live in the project file.
extern u16 IoWindowState;
extern u16 IoSplitterPos;

class TIOWindow : public TSubWindow {
  Q_OBJECT

 public:
  TIOWindow(int kind, const QString& title);
  ~TIOWindow() override;

  int GetLine(int row, uint64_t line, char* text, u32 size) override;
  void ActivateLine(u16 flags, QPoint point) override;
  void ResizeGrid() override;
  bool ScrollsSideways() const override { return false; }  // the tree fits beside its detail pane
  void Refresh(int reset) override;
  void SetWindowFont(const QFont& font) override;
  int CommandState(int id) override;
  void RunCommand(int id) override;
  bool CommandChecked(int id) override;

  bool TitlesShown() const { return (IoWindowState & 0x8000) != 0; }
  TIOInfo* Pane() const { return pane_; }
  TIOHelp* Help() const { return help_; }
  TIOSeparater* Splitter() const { return splitter_; }
  int SplitterPosition() const { return splitterPos_; }
  // Moves the splitter to a client x (kept 5 characters from both edges).
  void MoveSplitter(int x);
  // The splitter's client x for a wanted x: within 5 characters of the
  // list's font from the left edge and from the right edge's scroll bar.
  int ClampSplitter(int x) const;
  void LayoutPanes();
  void ReloadDefinition();
  void ShowEntryHelp();
  void ShowHelp(const QString& caption, u32 position, const QRect& screenRect);
  // Moves the list's cursor to a node (its groups opened), the pane then
  // showing it with the given member marked when it is a group.
  void MoveListTo(u16 node, u16 member);
  void ViewKeyPress(QKeyEvent* event) override;
  // Gives the keyboard to the pane (1) or to the list (0); the window is
  // refreshed when that changes.
  void SetDetailFocus(u16 focus);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void ViewMousePress(QMouseEvent* event) override;

 private:
  void LoadAndReveal();
  void SelectLine(uint64_t line);

  int splitterPos_;
  static constexpr int SplitterWidth = 4;
  TIOInfo* pane_;
  TIOHelp* help_;
  TIOSeparater* splitter_;
};

// The splitter between the list and the pane, dragged with the mouse.
class TIOSeparater : public QWidget {
  Q_OBJECT

 public:
  explicit TIOSeparater(TIOWindow* owner, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TIOWindow* owner_;
  bool dragging_ = false;
  // The tracking line shown while dragging; the splitter moves on release.
  QWidget* line_ = nullptr;
};

void RegisterIoWindow();
