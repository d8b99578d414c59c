// The saved layout of one window kind (rectangle, state, z-rank, colours,
// font) and the settings the project file keeps beside the layouts.
#pragma once
#include "core/runtime/core_types.h"

// Layout records by window kind 0-13, then the frame and the MDI client.
enum : int {
  WindowKindCount = 14,
  LayoutFrame = 14,
  LayoutClient = 15,
  WindowLayoutCount = 16,
};

enum WindowKind : int {
  KindWatch = 0,
  KindMemory = 1,
  KindRegister = 2,
  KindStack = 3,
  KindLocal = 4,
  KindBackTrace = 5,
  KindBreak = 6,
  KindMemo = 7,
  KindHistory = 8,
  KindInspect = 9,
  KindIo = 10,
  KindCommand = 11,
  KindCode = 12,
  KindCode1 = 13,
};

enum LayoutState : u8 { LayoutNormal = 0, LayoutMinimised = 1, LayoutMaximised = 2, LayoutRescaled = 4 };

constexpr int FaceNameSize = 32;
constexpr u8 TopZRank = 13;

struct WindowLayoutRecord {
  i32 left, top, right, bottom;
  u8 state;  // LayoutState
  u8 zRank;  // 1-13, 13 the window activated last; 0 never saved
  u8 flag;   // ResizeWindows at the last save
  // Colour values 0x00BBGGRR. The frame keeps its normal left and right in
  // the first two while it is maximised.
  u32 background, text, lineNumber;
  i32 fontHeight, fontWidth, fontWeight;
  u8 italic, outPrecision, clipPrecision, quality, pitchAndFamily, charSet;
  char faceName[FaceNameSize];
};

// Tool-bar bits: tool bar 1 shown, at the left edge, tool bar 2 shown, at
// the left edge.
enum : u8 { ToolBar1Shown = 1, ToolBar1Left = 2, ToolBar2Shown = 4, ToolBar2Left = 8 };
constexpr int ToolBarButtonListSize = 64;
constexpr i32 ToolBarSeparator = -1;
constexpr i32 ToolBarListEnd = -2;

struct ProjectSettings {
  WindowLayoutRecord layouts[WindowLayoutCount];
  u8 toolBarBits;
  i32 toolBarButtons[ToolBarButtonListSize];  // ends with ToolBarListEnd
  u8 statusBarShown;
  u16 resizeWindows;
  u16 savedPressHints;
  u16 savedDecimalRadix;
  u16 registerViewFlags, backtraceViewFlags, stackViewFlags, localViewFlags;
  u16 ioWindowState, ioSplitterPos;
};

// The record a kind gets when neither the file nor the Watch window's
// record gives it one.
WindowLayoutRecord DefaultLayoutRecord(int index);
// The I/O window's record when the file's "OptWin Status" has no I/O values.
WindowLayoutRecord DefaultIoLayoutRecord();
// Settings before any file was read.
void ResetProjectSettings(ProjectSettings& settings);
