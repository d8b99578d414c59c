// The code view's inspect and add-watch keys: the expression under the
// cursor goes to an Inspect window or to the watch list.
#include "core/keys/cursor_inspect_watch.h"
#include "core/watch/inspect_expression.h"
#include "core/watch/watch_list.h"

void InspectUnderCursor() { InspectAtCursor(0); }

void WatchUnderCursor() { AddWatchAtCursor(); }
