// The code view's inspect and add-watch keys: the expression under the
// cursor goes to an Inspect window or to the watch list.
#include "core/keys/cursor_inspect_watch.h"
#include "core/watch/inspect_expression.h"
#include "core/watch/watch_list.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/string_helpers.h"

void InspectUnderCursor() { InspectAtCursor(0); }

void InspectText(const char* text) {
  StrCopyBounded(SharedTextBuffer, SharedTextBufferSize, text);
  InspectAtCursor(0x8000);  // the text given, not the one under the cursor
}

void WatchUnderCursor() { AddWatchAtCursor(); }
