// Text the front end hands to the core as typed input (pasting, a line chosen in a window).
#include "core/runtime/pending_input.h"

#include "core/runtime/front_end_protocol.h"
#include "core/runtime/string_helpers.h"

const char* PendingInputText = nullptr;

u32 SetCommandText(const char* text, int makeInput) {
  u32 length = StrCopyBounded(CommandText, sizeof CommandText, text ? text : "");
  if (makeInput) PendingInputText = CommandText;
  return length;
}

// A line that failed drops the rest of what was pasted after it.
void DropPendingInput() { PendingInputText = nullptr; }
