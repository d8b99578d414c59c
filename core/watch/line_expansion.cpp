// Expansion of window lines into child lines.
#include "core/watch/line_expansion.h"

#include <cstring>

#include "core/runtime/string_helpers.h"
#include "core/target/memory_map.h"

namespace {
void CopyLineText(LineBlock* block, int line, const char* text) {
  StrCopyBounded(block->text[line], DisplayLineWidth, text);
}

void CopyExpression(LineRecord* r, const char* expression) {
  StrCopyBounded(r->expression, LineExpressionSize, expression);
}
}  // namespace

// Stops at the first line that is not deeper. Cleared records have level 0, so the count ends
// there even when lineCount is the whole block.
int ChildLineCount(const LineBlock& block, int line, int lineCount) {
  const u8 level = block.records[line].level;
  int n = 0;
  for (int i = line + 1; i < lineCount && i < DisplayLineMax && block.records[i].level > level; ++i) ++n;
  return n;
}

// The caller must have set the line's level and expression first: the level bounds the children
// removed on a collapse, the expression's length can forbid expanding.
bool UpdateLineExpansion(LineBlock* block, int line, bool expandable, char* text, int markerColumn,
                         SavedLines* saved) {
  LineRecord& r = block->records[line];
  const bool wasExpanded = (r.flags & LineExpanded) != 0;
  char marker = ' ';
  if (!expandable) {
    // Also drops a pending toggle, so it cannot take effect if the line becomes expandable later.
    r.flags = 0;
  } else {
    if (r.flags & LineToggleRequested) r.flags ^= LineExpanded;
    r.flags &= static_cast<u8>(~(LineToggleRequested | LineStale));
    r.flags |= LineExpandable;
    // Too long to build its children's expressions from.
    if (std::strlen(r.expression) >= static_cast<size_t>(ExpandExpressionLimit)) r.flags &= static_cast<u8>(~LineExpanded);
    marker = (r.flags & LineExpanded) ? '-' : '+';
  }
  const bool expanded = (r.flags & LineExpanded) != 0;
  // A line that was already expanded skips this: its old children still stand below it, and their
  // flags are reused as they are rebuilt.
  if (expanded && !wasExpanded && line + 1 < DisplayLineMax) {
    const int below = DisplayLineMax - line - 1;
    saved->count = below;
    saved->records.reset(new LineRecord[below]);
    saved->text.reset(new char[below][DisplayLineWidth]);
    std::memcpy(saved->records.get(), &block->records[line + 1], sizeof(LineRecord) * below);
    std::memcpy(saved->text.get(), block->text[line + 1], static_cast<size_t>(DisplayLineWidth) * below);
    // Without clearing, the new children would take over the flags of the unrelated lines that
    // stood here.
    std::memset(&block->records[line + 1], 0, sizeof(LineRecord) * below);
    std::memset(block->text[line + 1], 0, static_cast<size_t>(DisplayLineWidth) * below);
  } else if (!expanded && wasExpanded) {
    // The whole block is passed because the lines below still belong to the previous build; they
    // move up with their flags.
    RemoveLines(block, DisplayLineMax, line + 1, ChildLineCount(*block, line, DisplayLineMax));
  }
  if (markerColumn >= 0 && text[0] && static_cast<size_t>(markerColumn) < std::strlen(text)) text[markerColumn] = marker;
  return expanded;
}

void RestoreLinesBelow(LineBlock* block, int line, SavedLines* saved) {
  if (saved->count == 0) return;
  for (int j = 0; j < saved->count && line + j < DisplayLineMax; ++j) {
    block->records[line + j] = saved->records[j];
    std::memcpy(block->text[line + j], saved->text[j], DisplayLineWidth);
  }
  saved->count = 0;
  saved->records.reset();
  saved->text.reset();
}

bool ExpandLines(LineBlock* block, int* count, const char* parentExpression, const ExpandInfo& parent, int depth,
                 u32 scope, PresetLineFlags preset) {
  // A memory fault met while building children does not outlast this call.
  const i16 savedFault = MemoryFault;
  bool complete = true;
  for (u32 i = 0; i < parent.count; ++i) {
    if (*count >= DisplayLineLimit) {
      complete = false;
      break;
    }
    ChildLine child;
    // A child that cannot be built uses no line, so *count advances only after this succeeds.
    if (!BuildChildLine(parentExpression, parent, i, depth, scope, &child)) continue;
    const int line = (*count)++;
    LineRecord& r = block->records[line];
    r.level = static_cast<u8>(depth + 1);
    CopyExpression(&r, child.expression);
    if (preset) preset(line, &r);
    // A child at the depth limit does not expand.
    const bool expandable = IsExpandable(child.info) && depth + 1 <= ExpandDepthLimit;
    SavedLines saved;
    // Runs before the text is copied because it writes the marker into child.text: column 3 at
    // depth 0, 5 at depth 1.
    const bool expanded = UpdateLineExpansion(block, line, expandable, child.text, 3 + 2 * depth, &saved);
    CopyLineText(block, line, child.text);
    if (expanded) complete = ExpandLines(block, count, child.expression, child.info, depth + 1, scope, preset);
    // *count is now past all descendants, so the next sibling finds its own earlier flags there.
    // This runs even when the lines ran out.
    RestoreLinesBelow(block, *count, &saved);
    if (!complete) break;
  }
  MemoryFault = savedFault;
  return complete;
}
