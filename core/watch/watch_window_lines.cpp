// The Watch window's line builder.
#include "core/watch/watch_window_lines.h"

#include <cstring>

#include "core/events/realtime_monitor.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/message_numbers.h"
#include "core/target/emulator_interface.h"
#include "core/runtime/string_helpers.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "core/watch/child_expression.h"
#include "core/watch/display_lines.h"
#include "core/watch/line_expansion.h"
#include "core/watch/output_capture.h"
#include "core/watch/scoped_text.h"
#include "core/watch/watch_list.h"

namespace {
// Rebuilds the Watch window's lines in place, in the shared watch line block. RefreshWatchLines
// walks the watch table, and BuildEntry prints each entry, evaluates an expression again to learn
// whether it can expand, and adds child lines from the running count on. The records' flags
// outlive a refresh and carry the expanded, toggle and stale states, so the whole block is cleared
// just once, before the first build. An expanded entry that cannot be evaluated now keeps its old
// children, marked stale, unless a toggle was requested.
constexpr int kEntryMarkerColumn = 3;
bool WatchFlagsInitialised = false;

// The expression of an entry line: the text after the type's ')' up to
// " =" (nothing for a memory watch).
void EntryExpression(const char* text, char* out, u32 size) {
  out[0] = 0;
  // In " 1| (int)x = 5" the marker column is 3 and the type's '(' stands at 4, so the result is
  // "x". The length test comes before the read through p.
  const char* p = text + kEntryMarkerColumn + 1;
  if (std::strlen(text) <= kEntryMarkerColumn || *p != '(') return;
  p = FindClosing(p, '(', ')');
  if (!p) return;
  const char* end = std::strstr(p, " =");
  u32 n = end ? static_cast<u32>(end - p) : static_cast<u32>(std::strlen(p));
  if (n >= size) n = size - 1;
  std::memcpy(out, p, n);
  out[n] = 0;
}

// The children of an entry that did not evaluate: kept, their values
// replaced by "???" and marked stale.
int KeepStaleChildren(LineBlock* b, int line) {
  const int children = ChildLineCount(*b, line, DisplayLineMax);
  int kept = 0;
  for (int i = line + 1; i <= line + children && i < DisplayLineLimit; ++i, ++kept) {
    char* value = std::strstr(b->text[i], " = ");
    if (value) {
      value[0] = 0;
      StrAppendBounded(b->text[i], DisplayLineWidth, " = ???");
    }
    b->records[i].flags |= LineStale;
  }
  return kept;
}

// One entry's line and its children from line on; false when the lines ran out.
bool BuildEntry(LineBlock* b, int* count, int n) {
  char text[DisplayLineWidth];
  const int shown = PrintWatchLine(text, sizeof text, n);
  const WatchEntry& e = WatchTable[n];
  // The entry takes its line before its children are built, so they start at line + 1.
  const int line = (*count)++;
  LineRecord& r = b->records[line];
  r.level = 1;
  EntryExpression(text, r.expression, sizeof r.expression);
  // A watch that keeps to one frame ("expression,address") evaluates its
  // lines in that frame, and its children's expressions name it too.
  char expression[LineExpressionSize];
  u32 scope = ProgramCounter;
  const bool split = SplitScopedCopy(r.expression, expression, sizeof expression, &scope);
  ValueRecord value{};
  // PrintWatchLine also answers 1 for the dashes of a running target, so shown alone does not
  // prove that there is a value; hence the separate TargetRunning test.
  const bool evaluated = IsExpressionWatch(e) && shown && !TargetRunning() && split &&
                         EvaluateInScope(expression, scope, &value);
  if (!IsExpressionWatch(e)) {
    r.flags = 0;
  } else if (evaluated) {
    ExpandInfo info{};
    DescribeExpandable(&value, &info);
    SavedLines saved;
    // saved links this call to RestoreLinesBelow, which must wait until the children are built and
    // *count is final.
    const bool expanded = UpdateLineExpansion(b, line, IsExpandable(info), text, kEntryMarkerColumn, &saved);
    StrCopyBounded(b->text[line], DisplayLineWidth, text);
    bool complete = true;
    if (expanded) complete = ExpandLines(b, count, expression, info, 1, scope);
    // The two texts differ when the split took an address off. The children were built from the
    // bare expression, so each gets the address back.
    if (std::strcmp(expression, r.expression) != 0)
      for (int child = line + 1; child < *count; ++child)
        AppendScopeAddress(b->records[child].expression, sizeof b->records[child].expression, scope);
    RestoreLinesBelow(b, *count, &saved);
    return complete;
  } else if (r.flags & LineExpanded) {
    r.flags |= LineStale;
    // A toggle requested on a stale entry closes it: both flags go and the child lines are
    // removed, with no evaluation needed.
    if (r.flags & LineToggleRequested) {
      r.flags &= static_cast<u8>(~(LineExpanded | LineToggleRequested));
      RemoveLines(b, DisplayLineMax, line + 1, ChildLineCount(*b, line, DisplayLineMax));
    } else {
      // The freshly printed text has a blank here, so the open marker is put back while the old
      // children stay.
      text[kEntryMarkerColumn] = '-';
      *count += KeepStaleChildren(b, line);
    }
  } else if (r.flags & LineExpandable) {
    r.flags |= LineStale;
  }
  StrCopyBounded(b->text[line], DisplayLineWidth, text);
  return *count < DisplayLineLimit;
}
}  // namespace

int RefreshWatchLines() {
  if (EmulatorHandle == 0) return 0;
  LineBlock* b = &DisplayLineBlocks.watch;
  if (TargetRunning() && RealtimeRefreshTicks == 0) {
    // The message may begin with newlines or blanks, which would spoil a single window line.
    const char* message = MessageString(kMsgTargetRunning);
    while (*message == '\n' || *message == ' ') ++message;
    StrCopyBounded(b->text[0], DisplayLineWidth, message);
    WatchLineCount = 1;
    return 1;
  }
  if (!WatchFlagsInitialised) {
    for (LineRecord& r : b->records) r.flags = 0;
    WatchFlagsInitialised = true;
  }
  int count = 0;
  // Reading watched memory may change the fault state, so the value from before the refresh is put
  // back.
  const i16 savedFault = MemoryFault;
  // count lives outside the bracket, so lines already counted are still reported if the build ends
  // early.
  RunAbortBracket([&] {
    for (int n = 0; n < WatchCount && count < DisplayLineLimit; ++n)
      if (!BuildEntry(b, &count, n)) break;
  });
  MemoryFault = savedFault;
  WatchLineCount = static_cast<i16>(count);
  return count;
}
