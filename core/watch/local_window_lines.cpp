// The Local window's line builder and its per-function position cache.
#include "core/watch/local_window_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/console/console_output.h"
#include "core/runtime/abort_point.h"
#include "core/stack/frame_walker.h"
#include "core/target/emulator_interface.h"
#include "core/runtime/string_helpers.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "debuginfo/values/value_print.h"
#include "core/watch/display_lines.h"
#include "core/watch/line_expansion.h"
#include "core/watch/output_capture.h"
#include "core/watch/variable_listing.h"

u16 LocalViewFlags = 0;

namespace {
constexpr int kCacheEntries = 5;
constexpr int kCachedLines = 10;
constexpr int kLocalMarkerColumn = 1;
constexpr u32 kNoFunction = 0xFFFF;

struct PositionCacheEntry {
  u32 key;
  u16 top;
  u16 selected;
  u8 lines[kCachedLines];
  u8 flags[kCachedLines];
  u8 used;
};
PositionCacheEntry PositionCache[kCacheEntries] = {};
int CacheCount = 0;
u32 CurrentFunctionKey = kNoFunction;
u16 RememberedSelectedLine = 0;
// The line being built while the listing runs.
int BuildCount = 0;

void RemoveCacheEntry(int i) {
  std::copy(PositionCache + i + 1, PositionCache + CacheCount, PositionCache + i);
  --CacheCount;
}

int FindCacheEntry(u32 key) {
  for (int i = 0; i < CacheCount; ++i)
    if (PositionCache[i].key == key) return i;
  return -1;
}

// The PC has moved to the function of key: the outgoing function's view
// and expanded lines are noted, the new one's put back.
void SwitchFunction(u32 key, u16* top, u16* selected) {
  LineBlock& b = DisplayLineBlocks.local;
  const int old = FindCacheEntry(CurrentFunctionKey);
  if (old >= 0) RemoveCacheEntry(old);
  PositionCacheEntry entry{};
  entry.key = CurrentFunctionKey;
  entry.top = *top;
  entry.selected = *selected;
  for (int i = 0; i < DisplayLineMax && entry.used < kCachedLines; ++i) {
    if ((b.records[i].flags & 0x7F) == 0) continue;
    entry.lines[entry.used] = static_cast<u8>(i);
    entry.flags[entry.used] = b.records[i].flags;
    ++entry.used;
  }
  if (CurrentFunctionKey != kNoFunction && (entry.used > 0 || *top != 0)) {
    if (CacheCount == kCacheEntries) --CacheCount;
    std::copy_backward(PositionCache, PositionCache + CacheCount, PositionCache + CacheCount + 1);
    PositionCache[0] = entry;
    ++CacheCount;
  } else {
    RememberedSelectedLine = *selected;
  }
  std::memset(b.records, 0, sizeof b.records);
  const int found = FindCacheEntry(key);
  if (found >= 0) {
    const PositionCacheEntry& e = PositionCache[found];
    for (int i = 0; i < e.used; ++i) b.records[e.lines[i]].flags = e.flags[i];
    *top = e.top;
    *selected = e.selected;
  } else {
    *top = 0;
    *selected = RememberedSelectedLine;
  }
  CurrentFunctionKey = key;
}

void PrintLocation(const ValueRecord& v) {
  char text[32];
  switch (LocationOf(v)) {
    case LocFrame: {
      const i32 offset = static_cast<i32>(v.location);
      std::snprintf(text, sizeof text, offset < 0 ? "[FP-%04x] " : "[FP+%04x] ",
                    static_cast<unsigned>(offset < 0 ? -offset : offset));
      break;
    }
    case LocRegister:
      std::snprintf(text, sizeof text, "[%7s] ", RegisterName(v.location));
      break;
    case LocNoValue:  // no place here
      std::snprintf(text, sizeof text, "[       ] ");
      break;
    default:
      std::snprintf(text, sizeof text, "[%04x   ] ", static_cast<unsigned>(v.location));
      break;
  }
  ConPutString(text);
}
}  // namespace

void AddLocalWindowCaption(const char* caption) {
  if (BuildCount >= DisplayLineLimit) return;
  LineBlock* b = &DisplayLineBlocks.local;
  const int line = BuildCount++;
  LineRecord& r = b->records[line];
  r.level = 0;
  r.flags = 0;
  r.expression[0] = 0;
  StrCopyBounded(b->text[line], DisplayLineWidth, caption);
}

void AddLocalWindowLine(ValueRecord* value, const char* name, const char* expression) {
  if (BuildCount >= DisplayLineLimit) return;
  LineBlock* b = &DisplayLineBlocks.local;
  char text[DisplayLineWidth];
  CaptureWindowLine(text, sizeof text, [&] {
    ConPutString("  ");
    if (LocalViewFlags & 1) PrintLocation(*value);
    ConPutString(name);
    ConPutString(" = ");
    PrintValue(value);
  });
  const int line = BuildCount++;
  LineRecord& r = b->records[line];
  r.level = 0;
  StrCopyBounded(r.expression, LineExpressionSize, expression);
  ExpandInfo info{};
  DescribeExpandable(value, &info);
  SavedLines saved;
  const bool expanded = UpdateLineExpansion(b, line, IsExpandable(info), text, kLocalMarkerColumn, &saved);
  StrCopyBounded(b->text[line], DisplayLineWidth, text);
  if (expanded) ExpandLines(b, &BuildCount, r.expression, info, 0, ProgramCounter);
  RestoreLinesBelow(b, BuildCount, &saved);
}

int RefreshLocalLines(u16* topLine, u16* selectedLine) {
  if (TargetRunning() || EmulatorHandle == 0) return 0;
  u16 top = topLine ? *topLine : 0, selected = selectedLine ? *selectedLine : 0;
  BuildCount = 0;
  LocalsListingMode = 0;
  const i16 savedFault = MemoryFault;
  RunAbortBracket([&] {
    WindowLineScope scope;
    u32 key = 0;
    char name[128];
    if (!FindFrameFunction(ProgramCounter, &key, name, sizeof name)) key = kNoFunction - 1;
    if (key != CurrentFunctionKey) SwitchFunction(key, &top, &selected);
    ListScopeVariables(ProgramCounter, "");
  });
  MemoryFault = savedFault;
  if (topLine) *topLine = top;
  if (selectedLine) *selectedLine = selected;
  LocalLineCount = static_cast<i16>(BuildCount);
  return BuildCount;
}

void ResetLocalLineCache() {
  CacheCount = 0;
  CurrentFunctionKey = kNoFunction;
  RememberedSelectedLine = 0;
  std::memset(&DisplayLineBlocks.local, 0, sizeof DisplayLineBlocks.local);
  LocalLineCount = 0;
}
