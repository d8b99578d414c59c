// The captions of the groups of scopes inside an inlined body.
#include "core/watch/scope_group_caption.h"

#include "core/console/format_text.h"
#include "core/runtime/string_helpers.h"
#include "core/stack/frame_walker.h"
#include "debuginfo/store/scope_levels.h"
#include "debuginfo/store/scope_records.h"
#include "resources/string_table.h"

namespace {
// Builds a caption by putting the owner's name into one of two resource formats, for a function or
// an inlined body.
constexpr int kFunctionCaption = 2030;  // "<%s>"
constexpr int kInlinedCaption = 2031;   // "<%s> ｲﾝﾗｲﾝ"
}  // namespace

void ScopeGroupCaption(u32 owner, u32 address, char* text, u32 size) {
  if (size == 0) return;
  text[0] = 0;
  char name[256];
  const bool inlined = owner != 0 && owner <= ScopeCount && IsInlinedBody(*ScopeAt(owner - 1));
  if (!ScopeOwnerName(owner, name, sizeof name)) {
    u32 start = 0;
    // Only a function may take its name from the address, which finds the function of a frame; an
    // unnamed inlined owner becomes "?".
    if (inlined || !FindFrameFunction(address, &start, name, sizeof name)) StrCopyBounded(name, sizeof name, "?");
  }
  FormatText(text, size, ResString(inlined ? kInlinedCaption : kFunctionCaption), name);
}
