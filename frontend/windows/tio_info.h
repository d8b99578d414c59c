// TIOInfo: the I/O window's detail pane: the selected register's address,
// data, bits and fields (or a string item's texts, or a group's members)
// drawn into a 200 x 200 character grid; edits stay in the pane's copy of
// the register until WR writes it, RD reads the target again.
#pragma once
#include <QRegion>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/runtime/core_types.h"
#include "iowindow/db/io_records.h"

class QScrollBar;
class TIOWindow;

// What the pane shows: nothing (or the database's error), a register or
// string item, a group's members.
enum IoDetailModes : u16 { IoDetailNone = 0, IoDetailEntry = 1, IoDetailGroup = 2 };

extern u16 IoDetailMode;
extern IoNode IoCurrentEntry;     // the pane's copy; defaultValue is the current value
extern u16 IoLastSelectedNode;
extern u16 IoShownGroup;
extern u16 IoGroupMember;         // row (from 1) of the selected member in mode 2
extern u16 IoDetailFocus;         // 1 while the keys work in the pane
extern u16 IoWindowError;         // 6: a plane could not be had

// Reads the selected register into the current value (unless it is marked
// not to be read automatically); RD reads whatever the mark says.
void IoReadCurrentRegister(bool ignoreNoAutoRead = false);
void IoWriteCurrentRegister();

// An item of the pane's popup menus: an empty text is a separator.
struct IoMenuItem {
  QString text;
  bool enabled = true;
  bool checked = false;
};

// Popup menus of the pane: the chosen index or -1 (a disabled item cannot
// be chosen). Tests replace it; null runs a QMenu at the point.
extern std::function<int(const std::vector<IoMenuItem>& items, QPoint global)> IoPopupHook;

class TIOInfo : public QWidget {
  Q_OBJECT

 public:
  static constexpr int PlaneColumns = 200;
  static constexpr int PlaneRows = 200;
  // The grid's columns of the data, the buttons and the bits.
  static constexpr int DataColumn = 11, WrColumn = 22, RdColumn = 26, BitColumn = 37;

  TIOInfo(TIOWindow* owner, QWidget* parent);

  void SetPaneFont(const QFont& font);
  void SetPaneColours(const QColor& text, const QColor& background);
  // Draws the content into the grid and repaints. While one of the pane's
  // mouse or key handlers runs, the content is drawn once as it ends.
  void Redraw();
  // How many times the content was drawn.
  int DrawCount() const { return drawCount_; }
  // Content reset when another entry is selected: one by one, view at 0.
  void ResetContent();
  bool Changed() const { return changed_; }
  void ClearChanged() { changed_ = false; }
  int ContentWidth() const { return contentWidth_; }
  int ContentHeight() const { return contentHeight_; }
  // A row of the grid as code page 932 text (trailing blanks dropped).
  std::string RowText(int row) const;
  // The one-line error the pane shows instead of content (code page 932),
  // empty without error.
  std::string ErrorText() const;
  // The attribute of a cell (0 normal, 1 marked, 2 pressed).
  u8 CellAttribute(int column, int row) const;
  // The pixel centre of a grid cell in the pane.
  QPoint CellCentre(int column, int row) const;
  int CharWidth() const { return charWidth_; }
  int RowHeight() const { return rowHeight_; }

  // Puts a value into the selected field's bits (sets the changed mark when
  // the register value changes).
  void PutFieldValue(const IoField* field, u32 value);
  // The actions of the pane's menu.
  void ReadButton();
  void WriteButton();
  void EditData();
  void EditAddress();
  void ShowFieldHelp();
  // The whole content as text on the clipboard: rows of the content width
  // + 2 characters ending in CR LF (kind-1 values: '_' before the current).
  void PageCopy();
  // The text page copy puts on the clipboard.
  std::string PageText();

  // The view: its left column and top row, scrolled within the content.
  int LeftColumn() const { return left_; }
  int TopRow() const { return top_; }
  int VisibleColumns() const;
  int VisibleRows() const;
  void ScrollView(int left, int top);
  // Scrolls just enough to show columns [column, column + length) of a row.
  void MakeVisible(int column, int row, int length);
  QScrollBar* VerticalBar() const { return vbar_; }
  QScrollBar* HorizontalBar() const { return hbar_; }
  // The cells the last redraw asked to repaint (pane pixels).
  const QRegion& LastRepaint() const { return lastRepaint_; }
  int MemberCount() const { return memberCount_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Grid writing: every character clipped to the planes.
  void MoveTo(int column, int row);
  void Write(const char* text, u8 attribute);
  void WriteChar(char c, u8 attribute);
  void Clear();
  void DrawContent();
  void DrawRegister();
  void DrawStringItem();
  void DrawGroup();
  void DrawField(const IoField* field, u16 index);
  QPoint CellOf(QPoint pixel) const;
  // Opens the value editor over cells; the accepted text or false.
  bool RunEditor(int column, int row, int widthChars, const QString& text, int limit,
                 const std::function<bool(const QString&)>& accept);
  void EditField(const IoField* field);
  void ContextMenu(QPoint global);
  void SelectField(int index);
  // The data change of the menu: a register's data, or the selected text of
  // a string item.
  void EditSelectedData();
  void ReloadDefinition();
  int BitCount() const { return IoCurrentEntry.width >= 4 ? 32 : IoCurrentEntry.width == 2 ? 16 : 8; }
  int BitAtColumn(int column) const;
  // The keys of a register, a string item and a group.
  bool RegisterKey(QKeyEvent* event);
  bool StringItemKey(int key);
  bool GroupKey(int key);
  void EditStringItem(u16 index);
  // The node of the shown group's member on a row (from 1), 0 none.
  u16 MemberNode(int row) const;
  void OpenValueMenu(const IoField* field, QPoint global);
  void AskFieldEdit(const IoField* field, QPoint global);
  // The text a field shows as its value (code page 932; "???" while the
  // register is unread) and its row, for every kind but 1 (all of whose
  // values are shown); match is the id of the value that matches, -1 none.
  std::string ShownValueText(const IoField* field, int* row, int* match) const;
  // Where that text stands: its first column, row and length (kinds 2 and
  // 3, or any kind while unread).
  bool ShownValue(const IoField* field, int* column, int* row, int* length) const;
  void ScrollStep(int key);
  void UpdateScrollBars();
  // Repaints the cells that differ from what is on the screen.
  void RepaintChanges();
  void InvalidateAll();
  // Draws at once, also while a handler runs: what a menu or the editor
  // opens over must be on the screen first.
  void DrawNow();

  // Holds the redraws a mouse or key handler asks for until it ends.
  class RedrawHold {
   public:
    explicit RedrawHold(TIOInfo* pane) : pane_(pane) { ++pane_->redrawHolds_; }
    ~RedrawHold() {
      if (--pane_->redrawHolds_ == 0 && pane_->redrawWanted_) pane_->DrawNow();
    }
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;

   private:
    TIOInfo* pane_;
  };

  TIOWindow* owner_;
  std::vector<char> chars_;
  std::vector<u8> attrs_;
  // What is on the screen (0 everywhere forces a full repaint).
  std::vector<char> oldChars_;
  std::vector<u8> oldAttrs_;
  // The rows at and below these are blank in the planes and in what is on
  // the screen, so that a clear and a copy take only the rows above.
  int usedRows_ = PlaneRows;
  int oldUsedRows_ = PlaneRows;
  QRegion lastRepaint_;
  // The error message the pane shows (empty: none).
  std::string shownError_;
  // Page copy writes into this text instead of the planes.
  std::string* capture_ = nullptr;
  int captureRowLength_ = 0, captureRows_ = 0;
  int memberCount_ = 0;
  int redrawHolds_ = 0;
  bool redrawWanted_ = false;
  int drawCount_ = 0;
  QScrollBar* vbar_ = nullptr;
  QScrollBar* hbar_ = nullptr;
  bool settingBars_ = false;
  int column_ = 0, row_ = 0;
  int contentWidth_ = 1, contentHeight_ = 1;
  int left_ = 0, top_ = 0;
  int wheelRest_ = 0;  // the wheel's turn not yet taken as rows (3 rows = 120)
  int charWidth_ = 8, rowHeight_ = 16;
  bool changed_ = false;
  int pressed_ = 0;  // 1 RD, 2 WR
  QColor text_, background_;
};
