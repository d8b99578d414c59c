// TMemoryWindow: a hexadecimal and decimal dump of target memory, one
// line of the memory range that holds the window's start per row, each
// formatted by the core's memory-line formatter when it is drawn. A cursor
// item inside the cursor line moves with the left and right keys; the
// items shift horizontally when the line is wider than the window. Six
// display modes, two radixes, and dialogs for the address, successive data
// entry and the real-time RAM monitor.
#pragma once
#include <QStringList>

#include "core/memory/memory_dump.h"
#include "frontend/windows/tsub_window.h"

// Display modes (the view's size letter index).
enum MemoryDisplayMode : u32 {
  MemoryBytes = 0,
  MemoryWords = 1,
  MemoryDoubleWords = 2,
  MemoryShortFloats = 3,
  MemoryLongFloats = 4,
  MemoryAscii = 6,
};

class TMemoryWindow : public TSubWindow {
  Q_OBJECT

 public:
  TMemoryWindow(int kind, const QString& title);

  const char* GetClassName() const override { return "MemoryWindow"; }
  using TSubWindow::GetLine;
  int GetLine(int row, uint64_t line, char* text, u32 size) override;
  int FetchRow(int row) override;
  void DrawRow(QPainter& painter, int row) override;
  void ViewKeyPress(QKeyEvent* event) override;
  int AdjustColumns(int recompute) override;
  bool ScrollsSideways() const override { return false; }  // its items fit the width
  void GoToLine() override;
  void ActivateLine(u16 flags, QPoint point) override;
  void KeyF6() override { DataDialog(); }
  void KeyF7() override { AddressDialog(); }
  void EvChar(u16 c) override;
  void ViewMouseRelease(QMouseEvent* event) override;
  // The clicked item as well as the clicked line.
  void PlaceCursorAt(QPoint point) override;
  // ItemColumn := the item under the client x.
  void PlaceItemColumnAt(int x);
  int CommandState(int id) override;
  void RunCommand(int id) override;
  bool CommandChecked(int id) override;

  void SetMemoryDisplayMode(u32 mode);
  void SetMemoryRadix(u8 radixIndex);
  // The window's lines from the address (count: items per line, 0 keeps
  // them); false with a status message when the address is outside the
  // map or the count beyond the mode's limit.
  bool SetMemoryAddress(u32 address, u32 count);
  // Writes the data text at the address; the cursor follows the bytes
  // written and the next entry's address and item texts come back. False
  // when nothing was written (the status says why).
  bool ChangeMemoryData(u32 address, const QString& data, QString* nextAddress, QString* item);
  // "%08lX" of the cursor item's address and the item's text.
  void CursorAddressText(QString* address, QString* item);

  // The address of a line and the bytes one line shows.
  u32 LineAddress(u64 line) const;
  u32 LineBytes() const;
  // The address of the cursor item.
  u32 CursorItemAddress() const;
  const MemoryView& ViewRecord() const { return view_; }

  // The dialogs.
  void AddressDialog();
  void DataDialog();
  void RealtimeRamDialog();

  QStringList AddressHistory, DataHistory;

 private:
  void TakeGeometry();
  // Column of the cursor item in the row text.
  int CursorItemOffset() const;
  // LineCount of the range that holds the address, from the view's
  // start; false (no lines) when no range holds it.
  bool CountLines(u32 address);
  // Formats a line (the full text) into text.
  void FormatLine(u64 line, char* text, u32 size);

  static constexpr int kAddressColumnWidth = 11;
  u16 visibleItems_ = 1;
  u16 itemGap_ = 1;
  u16 middleGapItem_ = 8;
  MemoryView view_{};
};

TMemoryWindow* AsMemoryWindow(KMDIChild* window);
