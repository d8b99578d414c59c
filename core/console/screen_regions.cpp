// The region stack.
#include "core/console/screen_regions.h"
#include "core/runtime/abort_point.h"

#include "core/console/text_screen.h"

namespace {
// Lets output borrow the whole screen and then return to where it was. Each switch pushes the
// current area, width and attribute, and a pop puts them back, while the cursors stay in the area
// slots that SwapAreaCursor exchanges.
struct RegionRecord {
  u16 area;
  int width;
  i16 attribute;
};
RegionRecord RegionStack[ScreenRegionStackSize];
int RegionDepth = 0;

// The caller makes sure the stack is not empty.
void PopRegion() {
  const RegionRecord& r = RegionStack[--RegionDepth];
  // Must run before ScreenArea changes, since the cursor is saved under the area being left.
  SwapAreaCursor(ScreenArea, r.area);
  ScreenArea = r.area;
  ConsoleScreenState.outputWidth = r.width;
  TextAttribute = r.attribute;
}
}  // namespace

bool SwitchScreenRegion(i16 attribute, int restore) {
  if (restore) {
    if (RegionDepth > 0) PopRegion();
    return true;
  }
  if (RegionDepth >= ScreenRegionStackSize) return false;
  RegionStack[RegionDepth++] = {ScreenArea, ConsoleScreenState.outputWidth, TextAttribute};
  TextAttribute = attribute;
  ConsoleScreenState.outputWidth = ScreenColumns;
  SwapAreaCursor(ScreenArea, AreaWholeScreen);
  ScreenArea = AreaWholeScreen;
  return true;
}

int ScreenRegionDepth() { return RegionDepth; }

void RestoreScreenRegions(int depth) {
  while (RegionDepth > depth && RegionDepth > 0) PopRegion();
}

// Drops the records without restoring anything; the caller sets area, width and attribute itself.
void ResetScreenRegions() { RegionDepth = 0; }

namespace {
// An abort puts the screen's regions and the command area back through these.
[[maybe_unused]] const bool kAbortScreenSet =
    (AbortScreen = {ScreenRegionDepth, RestoreScreenRegions, RestoreCommandArea}, true);
}  // namespace
