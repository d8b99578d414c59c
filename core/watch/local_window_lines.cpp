// The Local window's line builder and its per-function position cache.
#include "core/watch/local_window_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// The expanded lines, each known by its variable, not by its line number:
// the function or inlined function whose variable it is and its
// expression, without that owner's "owner::" ("pump_fill|p" for p outside
// pump_push's body and for pump_fill::p inside it, "pump_push|p" for the
// body's own p), so that a variable keeps its expansion whichever line it
// stands on as the PC enters and leaves inlined bodies and blocks.
using ExpandedLines = std::vector<std::pair<std::string, u8>>;

struct PositionCacheEntry {
  u32 key;
  u16 top;
  u16 selected;
  ExpandedLines expanded;
};
PositionCacheEntry PositionCache[kCacheEntries] = {};
int CacheCount = 0;
u32 CurrentFunctionKey = kNoFunction;
u16 RememberedSelectedLine = 0;
// The line being built while the listing runs.
int BuildCount = 0;
// Each line's variable (see ExpandedLines), "" for a caption.
std::vector<std::string> LineKeys(DisplayLineMax);
// The expanded lines of the lines before the refresh, taken as their
// variables' lines are built again; the owner of the lines being built
// (the frame's function until a caption names one).
ExpandedLines Previous;
std::string BuildOwner;

std::string LineKey(const char* expression) {
  std::string e = expression;
  const std::string qualifier = BuildOwner + "::";
  if (!BuildOwner.empty() && e.compare(0, qualifier.size(), qualifier) == 0) e.erase(0, qualifier.size());
  return BuildOwner + "|" + e;
}

// The line's flags are its variable's before the refresh (the first such
// line not yet taken), none for a variable not expanded then.
void PresetFlags(int line, LineRecord* r) {
  const std::string key = LineKey(r->expression);
  if (line >= 0 && line < DisplayLineMax) LineKeys[static_cast<size_t>(line)] = key;
  r->flags = 0;
  for (auto it = Previous.begin(); it != Previous.end(); ++it) {
    if (it->first != key) continue;
    r->flags = it->second;
    Previous.erase(it);
    return;
  }
}

// The expanded lines (and those asked to expand or collapse) now shown.
ExpandedLines ShownExpandedLines() {
  ExpandedLines lines;
  const LineBlock& b = DisplayLineBlocks.local;
  for (int i = 0; i < LocalLineCount && i < DisplayLineMax; ++i)
    if (b.records[i].flags & (LineExpanded | LineToggleRequested))
      lines.emplace_back(LineKeys[static_cast<size_t>(i)], b.records[i].flags);
  return lines;
}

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
// and expanded lines are noted, the new one's put back (into Previous).
void SwitchFunction(u32 key, u16* top, u16* selected) {
  LineBlock& b = DisplayLineBlocks.local;
  const int old = FindCacheEntry(CurrentFunctionKey);
  if (old >= 0) RemoveCacheEntry(old);
  PositionCacheEntry entry{};
  entry.key = CurrentFunctionKey;
  entry.top = *top;
  entry.selected = *selected;
  entry.expanded = Previous;
  if (entry.expanded.size() > kCachedLines) entry.expanded.resize(kCachedLines);
  if (CurrentFunctionKey != kNoFunction && (!entry.expanded.empty() || *top != 0)) {
    if (CacheCount == kCacheEntries) --CacheCount;
    std::move_backward(PositionCache, PositionCache + CacheCount, PositionCache + CacheCount + 1);
    PositionCache[0] = std::move(entry);
    ++CacheCount;
  } else {
    RememberedSelectedLine = *selected;
  }
  std::memset(b.records, 0, sizeof b.records);
  Previous.clear();
  const int found = FindCacheEntry(key);
  if (found >= 0) {
    const PositionCacheEntry& e = PositionCache[found];
    Previous = e.expanded;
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
  LineKeys[static_cast<size_t>(line)].clear();
  StrCopyBounded(b->text[line], DisplayLineWidth, caption);
  // "<name>" or "<name> ｲﾝﾗｲﾝ": the variables below are name's
  const char* open = std::strchr(caption, '<');
  const char* close = open ? std::strchr(open, '>') : nullptr;
  if (open && close) BuildOwner.assign(open + 1, close);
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
  PresetFlags(line, &r);
  ExpandInfo info{};
  DescribeExpandable(value, &info);
  SavedLines saved;
  const bool expanded = UpdateLineExpansion(b, line, IsExpandable(info), text, kLocalMarkerColumn, &saved);
  StrCopyBounded(b->text[line], DisplayLineWidth, text);
  if (expanded) ExpandLines(b, &BuildCount, r.expression, info, 0, ProgramCounter, PresetFlags);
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
    name[0] = 0;
    if (!FindFrameFunction(ProgramCounter, &key, name, sizeof name)) key = kNoFunction - 1;
    Previous = ShownExpandedLines();
    // the selected line's variable, followed to the line it stands on now
    const u32 cursor = static_cast<u32>(top) + selected;
    std::string selectedKey;
    if (cursor < static_cast<u32>(LocalLineCount) && cursor < DisplayLineMax) selectedKey = LineKeys[cursor];
    const bool sameFunction = key == CurrentFunctionKey;
    if (!sameFunction) SwitchFunction(key, &top, &selected);
    BuildOwner = name;
    ListScopeVariables(ProgramCounter, "");
    Previous.clear();
    if (sameFunction && !selectedKey.empty() &&
        (cursor >= static_cast<u32>(BuildCount) || LineKeys[cursor] != selectedKey)) {
      for (int line = 0; line < BuildCount; ++line) {
        if (LineKeys[static_cast<size_t>(line)] != selectedKey) continue;
        // the view stays where it is, unless the line is above it (the
        // window scrolls to a line below its last row)
        const u32 at = static_cast<u32>(line);
        if (at >= top) {
          selected = static_cast<u16>(at - top);
        } else {
          top = static_cast<u16>(at);
          selected = 0;
        }
        break;
      }
    }
  });
  MemoryFault = savedFault;
  if (topLine) *topLine = top;
  if (selectedLine) *selectedLine = selected;
  LocalLineCount = static_cast<i16>(BuildCount);
  return BuildCount;
}

void ResetLocalLineCache() {
  for (PositionCacheEntry& e : PositionCache) e = PositionCacheEntry{};
  CacheCount = 0;
  Previous.clear();
  for (std::string& k : LineKeys) k.clear();
  CurrentFunctionKey = kNoFunction;
  RememberedSelectedLine = 0;
  std::memset(&DisplayLineBlocks.local, 0, sizeof DisplayLineBlocks.local);
  LocalLineCount = 0;
}
