// The rows of the BH and TRG lists, also the Break window's event rows.
#include "core/events/event_programming.h"
#include "core/events/event_tables.h"
#include "core/console/format_text.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/global_symbols.h"

namespace {
// Appends formatted text behind what the row holds.
template <class... A> void Append(char* row, u32 size, const char* format, const A&... a) {
  // The row must already hold a terminated string. Text is added only if a character and the NUL
  // fit: with size 16 and 15 characters present, the field is dropped.
  u32 n = StrLength(row);
  if (n + 1 < size) FormatText(row + n, size - n, format, a...);
}

void AppendState(char* row, u32 size, u32 k, const EventRecord& e) {
  // Rows are numbered from 1 on the screen. Any state other than disabled shows 'E', the same test
  // that programming the events uses.
  Append(row, size, " %1d  %c  ", k + 1, (e.state & 3) ? 'E' : 'D');
}

// The data and the inverted mask, cut to the event's size.
void AppendData(char* row, u32 size, const EventRecord& e) {
  // Set mask bits are compared, so the inverted form shows the ignored bits as ones: a byte event
  // with mask 0xF0 prints 0F.
  const u32 inverted = ~e.mask;
  switch (e.size) {
    case EventSizeByte: Append(row, size, "------%02X ------%02X ", e.data & 0xFF, inverted & 0xFF); break;
    case EventSizeHalf: Append(row, size, "----%04X ----%04X ", e.data & 0xFFFF, inverted & 0xFFFF); break;
    default: Append(row, size, "%08lX %08lX ", e.data, inverted); break;
  }
}

void AppendSymbol(char* row, u32 size, const EventRecord& e) {
  // Without a given address the field holds no meaningful value to look up.
  if (!(e.kind & EventAddressGiven)) return;
  if (const char* symbol = AddressToSymbolText(e.address, 1)) Append(row, size, "%s:", symbol);
}

void Clear(char* row, u32 size) {
  if (size) row[0] = 0;
}
}  // namespace

// A negative count must become 0 here, as the cast alone would turn it into a huge row number
// limit.
u32 HardwareBreakEventCount() { return BreakEventCount > 0 ? static_cast<u32>(BreakEventCount) : 0; }
u32 TriggerEventCount() { return TraceEventCount > 0 ? static_cast<u32>(TraceEventCount) : 0; }

void FormatHardwareBreakRow(char* row, u32 size, u32 k) {
  Clear(row, size);
  // The capacity test keeps the read inside the array whatever the count says; the row then stays
  // empty.
  if (k >= HardwareBreakEventCount() || k >= static_cast<u32>(BreakEventCapacity)) return;
  const EventRecord& e = BreakEventTable[k];
  AppendState(row, size, k, e);
  Append(row, size, "%08lX ", e.address);
  // The dashes take the same 18 columns as the two values, which keeps the later columns aligned.
  if (e.kind & EventDataGiven)
    AppendData(row, size, e);
  else
    Append(row, size, "-------- -------- ");
  Append(row, size, "  %s  ", EventAccessName(e.access));
  Append(row, size, "%s ", EventSizeName(e.size));
  AppendSymbol(row, size, e);
}

void FormatTriggerRow(char* row, u32 size, u32 k) {
  Clear(row, size);
  if (k >= TriggerEventCount() || k >= static_cast<u32>(TraceEventCapacity)) return;
  const EventRecord& e = TraceEventTable[k];
  const u16 comparison = EventComparison(e);
  const bool addressed = (e.kind & EventAddressGiven) != 0;
  AppendState(row, size, k, e);
  // CompareNoAddress has no entry in the name table, so it shows dashes like an event without a
  // comparison.
  if (comparison != CompareNone && comparison != CompareNoAddress && addressed)
    Append(row, size, "%s  ", EventComparisonName(comparison));
  else
    Append(row, size, " --  ");
  if (addressed)
    Append(row, size, "%08lX", e.address);
  else
    Append(row, size, "--------");
  if (e.kind & EventRangeGiven)
    Append(row, size, "~%08lX ", e.endAddress);
  else
    Append(row, size, " -------- ");
  // Read and write events show their data and mask even when no data was given; only execution
  // events fall back to dashes.
  if ((e.kind & EventDataGiven) || e.access != EventAccessExecute)
    AppendData(row, size, e);
  else
    Append(row, size, "-------- -------- ");
  Append(row, size, "  %s  ", EventAccessName(e.access));
  // Execution events show no size; four blanks match a three-character name and its space.
  if (e.access == EventAccessExecute)
    Append(row, size, "    ");
  else
    Append(row, size, "%s ", EventSizeName(e.size));
  AppendSymbol(row, size, e);
}
