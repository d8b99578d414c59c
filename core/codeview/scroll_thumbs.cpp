// Scroll-thumb positions in per mille between the core's areas and the console windows' scroll bars.
#include "core/codeview/scroll_thumbs.h"

#include <algorithm>

#include "core/console/output_history.h"
#include "core/console/text_screen.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/coroutine.h"
#include "core/codeview/source_view.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/memory_map.h"

namespace {
void SendScrollPosition(u32 window, u32 p) {
  CoreRequestBlock.params = {};
  CoreRequestBlock.params.scrollPosition = {window, p};
  RaiseGuiRequest(RequestScrollPosition);
}
}  // namespace

u32 SourceScrollPermille(u32 l, u32 n, u32 h) {
  if (l + h >= n) return 1000;
  return (l ? l - 1 : 0) * 1000 / (n - h);
}

u32 CommandScrollPermille(u32 v, u32 n, u32 h) {
  if (n <= h || v <= h) return 0;
  return static_cast<u32>(static_cast<u64>(v - h) * 1000 / (n - h));
}

u32 GetCodeScrollPermille() {
  if (CodeViewMode == 2) return SourceViewScrollPermille();
  const MemoryRange* range = FindMemoryRange(CodeViewAddress);
  if (!range) return 0;
  u32 offset = CodeViewAddress - range->start;
  // The length of a range over the whole address space needs 33 bits.
  u64 length = static_cast<u64>(range->end) - range->start + 1;
  if (offset < 0x100000) return static_cast<u32>(static_cast<u64>(offset) * 1000 / length);
  return static_cast<u32>(offset / (length / 1000));
}

void SetCodeScrollPos(u32 p) { SendScrollPosition(0, p); }
void SetCommandScrollPos(u32 p) {
  CommandThumbSent = p;
  SendScrollPosition(1, p);
}

void UpdateCommandScrollThumb() {
  if (!InsideInterpreter) return;
  const AreaSlot& area = AreaSlots[AreaCommand];
  const u32 height = static_cast<u32>(std::max(area.bottom - area.top, 1));
  const u32 lines = CommandHistoryLines();
  // at the end the bottom row shows the last line: no need to count them
  const u32 bottom = OutputHistory.notAtBottom ? CommandViewBottomLine() + 1 : lines;
  const u32 p = CommandScrollPermille(bottom, lines, height);
  if (p != CommandThumbSent) SetCommandScrollPos(p);
}
