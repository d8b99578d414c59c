// The Break window's rows: the break points, then the hardware break and
// trigger events under their own headers.
#include "core/run/break_commands.h"
#include "core/run/break_table.h"
#include "core/events/event_programming.h"
#include "core/console/format_text.h"
#include "core/runtime/string_helpers.h"

namespace {
constexpr u32 kRowWidth = 160;

// Writes text at a fixed column; it overwrites what stood there and the
// row ends behind the longest field.
void PutAt(char* row, u32 column, const char* text) {
  // Blanks fill the gap up to the column, since a terminator left before it would hide the new
  // field.
  u32 length = StrLength(row);
  while (length < column && length + 1 < kRowWidth) row[length++] = ' ';
  row[length] = 0;
  u32 n = column;
  for (const char* p = text; *p && n + 1 < kRowWidth; ++p) row[n++] = *p;
  // A field that ends inside the old text leaves the rest of that text standing, so the terminator
  // moves only when the row grew.
  if (n > length) row[n] = 0;
}
}  // namespace

u32 BreakListRowCount() {
  u32 hardware = HardwareBreakEventCount(), triggers = TriggerEventCount();
  // Each event group present adds one row for its header, and the last 1 is the column header, row
  // 0: 2 breaks, 3 hardware events and no triggers give 2 + 4 + 0 + 1 = 7.
  return static_cast<u32>(BreakCount) + (hardware ? hardware + 1 : 0) + (triggers ? triggers + 1 : 0) + 1;
}

void BreakListRow(char* out, u32 size, u32 number) {
  if (size == 0) return;
  char row[kRowWidth] = " ";
  char field[kRowWidth];
  const u32 breaks = static_cast<u32>(BreakCount);
  const u32 hardware = HardwareBreakEventCount(), triggers = TriggerEventCount();
  if (number == 0) {
    PutAt(row, 1, "NO E/D Address                   Pass  Command");
  } else if (number <= breaks) {
    const BreakPointRecord& b = BreakTable[number - 1];
    FormatText(field, sizeof field, "%2d  %c  ", number, b.state ? 'E' : 'D');
    PutAt(row, 1, field);
    FormatText(field, sizeof field, "%08lX ", b.address);
    PutAt(row, 8, field);
    FormatSymbolicAddress(field, sizeof field, b.address, 0);
    PutAt(row, 17, field);
    // Cuts a long symbol off from the pass count, which starts at the next column.
    PutAt(row, 32, " ");
    // EvaluateBreakHit counts this down in the table, so a count of 3 shows 1 after two passed
    // hits.
    FormatText(field, sizeof field, "%5u :", b.passCount);
    PutAt(row, 33, field);
    const char* command = BreakTextOf(b.command);
    if (command) PutAt(row, 40, command);
  } else {
    // The numbering must match FindRow's in the window's commands, or a toggle or delete hits
    // another row. With 2 breaks and 3 hardware events, number 3 is the hardware header, 4 to 6
    // its events and 7 the trigger header.
    u32 k = number - breaks - 1;
    if (hardware) {
      if (k == 0) {
        PutAt(row, 1, "NO E/D Address    Data   Data.Mask Sts Size Symbol");
        StrCopyBounded(out, size, row);
        return;
      }
      if (k <= hardware) {
        FormatHardwareBreakRow(out, size, k - 1);
        return;
      }
      k -= hardware + 1;
    }
    if (triggers) {
      if (k == 0) {
        PutAt(row, 1, "NO E/D Mode Address  Eaddress   Data   Data.Mask Sts Size Symbol");
        StrCopyBounded(out, size, row);
        return;
      }
      if (k <= triggers) {
        FormatTriggerRow(out, size, k - 1);
        return;
      }
    }
    row[0] = 0;  // past the last row
  }
  StrCopyBounded(out, size, row);
}
