// Built-in layout records and settings used before (or instead of) the
// project file's.
#include "frontend/app/window_layout.h"

#include <cstring>

namespace {
// Supplies layout records and settings that are complete without a project file. FontRecord fills
// the fields the records have in common, the two default functions adjust its result, and
// ResetProjectSettings builds the whole settings block from them.
constexpr u32 White = 0xFFFFFF;
constexpr u32 Black = 0x000000;
constexpr u32 Red = 0x0000FF;

// Fields not set here stay zero through the value initialisation, so the state is LayoutNormal and
// the z-rank 0.
WindowLayoutRecord FontRecord(i32 left, i32 top, i32 right, i32 bottom) {
  WindowLayoutRecord r{};
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  r.background = White;
  r.text = Black;
  r.lineNumber = Red;
  r.fontHeight = -16;
  r.fontWeight = 400;
  r.outPrecision = 1;
  r.clipPrecision = 2;
  r.quality = 1;
  r.pitchAndFamily = 1;
  r.charSet = 128;
  std::strcpy(r.faceName, "FixedSys");
  return r;
}
}  // namespace

// Kind 13 starts at 260, 260 and ends at 740, 580; an index outside the known range gets the
// rectangle of kind 0.
WindowLayoutRecord DefaultLayoutRecord(int index) {
  if (index == LayoutFrame) return FontRecord(0, 50, 1000, 750);
  if (index == LayoutClient) return FontRecord(0, 0, 0, 0);
  // a cascade, so that every window of a file without layouts can be seen
  int step = 20 * (index >= 0 && index < WindowKindCount ? index : 0);
  return FontRecord(step, step, step + 480, step + 320);
}

WindowLayoutRecord DefaultIoLayoutRecord() {
  WindowLayoutRecord r = FontRecord(0, 0, 299, 199);
  r.state = LayoutMinimised;
  r.zRank = 13;
  r.flag = 1;
  r.background = 55552;  // green 217
  r.text = 0;
  r.lineNumber = 0;
  r.fontHeight = -19;
  return r;
}

void ResetProjectSettings(ProjectSettings& s) {
  // Clears first, so the view flags and the other fields not set below start at zero.
  std::memset(&s, 0, sizeof s);
  for (int i = 0; i < WindowLayoutCount; ++i) s.layouts[i] = DefaultLayoutRecord(i);
  s.toolBarBits = ToolBar1Shown | ToolBar2Shown;
  // The end mark in the first entry makes the button list empty; the zero left by the clearing is
  // not an end mark.
  s.toolBarButtons[0] = ToolBarListEnd;
  s.statusBarShown = 1;
  s.ioWindowState = 1;
  s.ioSplitterPos = 100;
}
