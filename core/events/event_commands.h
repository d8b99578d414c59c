// What BH and TRG share: the D, E and C forms on a table's rows, the
// parsing of the items of a new event, appending it and telling the Break
// window.
#pragma once
#include "core/events/event_tables.h"

// When the operand begins with 'D', 'E' or 'C' (either case) runs that
// form on the listed rows ("*" all) and returns true; false otherwise.
bool RunEventRowCommand(EventTableRef table);
// Parses "RW", "R", "W" (and "EX" when allowed) at ParsePointer: the
// access type, 0 for an empty field, -1 for anything else.
int ParseEventAccess(bool allowExecute);
// Parses '/' and "B", "H", "W" or "ALL": the size, 0 when no size follows.
u16 ParseEventSize();
// Ends at the end of the text or the next ','.
bool AtItemEnd();
// Appends e enabled, or reports message 121 when the table is full.
void AppendEvent(EventTableRef table, EventRecord e);
// Inside the core: request 7 (refresh the Break window, flag 0).
void AnnounceEventChange();
// Messages of the event commands.
constexpr int kMsgEventInUse = 120;     // "該当するイベントが既に使用されています"
constexpr int kMsgEventTableFull = 121; // "最大数の設定がされています。..."
constexpr int kMsgSameBounds = 122;     // "上下アドレスが同じです"
