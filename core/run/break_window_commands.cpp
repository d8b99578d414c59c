// The Break window's commands on its rows.
#include "core/run/break_window_commands.h"

#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/run/break_table.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/emulator_interface.h"
#include "core/events/event_programming.h"

namespace {
enum class RowKind { None, Software, Hardware, Trigger };

struct BreakRow {
  RowKind kind = RowKind::None;  // None: a separator or no such row
  u32 index = 0;                 // from 0 within its kind
};

// Rows: the software break points, then a separator and the hardware
// break events (when any), then a separator and the trigger events.
BreakRow FindRow(u32 row) {
  if (row == 0) return {};
  u32 n = row - 1;
  const u32 software = static_cast<u32>(BreakCount > 0 ? BreakCount : 0);
  if (n < software) return {RowKind::Software, n};
  n -= software;
  const u32 hardware = HardwareBreakEventCount();
  if (hardware) {
    if (n == 0) return {};
    if (n - 1 < hardware) return {RowKind::Hardware, n - 1};
    n -= hardware + 1;
  }
  const u32 triggers = TriggerEventCount();
  if (triggers) {
    if (n == 0) return {};
    if (n - 1 < triggers) return {RowKind::Trigger, n - 1};
  }
  return {};
}

void ToggleSoftwareRow(u32 index) {
  BreakPointRecord& row = BreakTable[index];
  if (row.state & 1) {
    row.state = static_cast<u8>(row.state & ~1);
    ReleaseEmulatorBreak(row.address, static_cast<int>(index));
  } else {
    row.state = static_cast<u8>(row.state | 1);
    EmuSetBreakpoint(row.address);
  }
}

void DeleteSoftwareRow(u32 index) { DeleteBreakPoint(BreakTable[index].address); }

// The code area is redrawn first: its scroll thumb reuses the parameter
// area, which then carries the word left for the Break window.
void RefreshAfterChange(u16 word) {
  if (CodeViewMode != 0) RedrawCodeArea();
  *reinterpret_cast<u16*>(CoreRequestBlock.params.bytes) = word;
  RaiseGuiRequest(RequestRefreshBreak);
}
}  // namespace

void RunBreakWindowCommand() {
  u16& word = *reinterpret_cast<u16*>(CoreRequestBlock.params.bytes);
  const u16 command = word;
  word = 0;
  const u16 action = command >> 12;
  const u16 number = command & 0xFF;
  if (action == BreakRowClearAll) {
    ClearBreakTable();
    ClearAllEvents();
    RefreshAfterChange(0);
    return;
  }
  if (action == BreakRowQuery) {
    // the window's list changed (a set, an access break, a reload): only
    // the refresh, with the number for the window, whatever row it names
    RefreshAfterChange(number);
    return;
  }
  const BreakRow row = FindRow(number);
  if (row.kind == RowKind::None) return;
  switch (action) {
    case BreakRowToggle:
      if (row.kind == RowKind::Software)
        ToggleSoftwareRow(row.index);
      else
        ToggleEventEnabled(row.kind == RowKind::Hardware, row.index);
      break;
    case BreakRowDelete:
      if (row.kind == RowKind::Software)
        DeleteSoftwareRow(row.index);
      else
        DeleteEvent(row.kind == RowKind::Hardware, row.index);
      break;
    default:
      break;
  }
  RefreshAfterChange(0);
}
