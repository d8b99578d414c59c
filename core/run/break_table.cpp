// The software break points.
#include "core/run/break_table.h"

#include "core/runtime/core_messages.h"
#include "core/target/emulator_interface.h"
#include "debuginfo/store/string_pool.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"
#include "core/syscall/system_call_service.h"
#include "core/runtime/message_numbers.h"

BreakPointRecord BreakTable[BreakTableRows];
i16 BreakCount = 0;
// Counts from 1, so 3 means BreakTable[2]; 0 means no hit is waiting.
i16 HitBreakNumber = 0;

namespace {
// Disabled rows do not count, since they need no break in the emulator.
bool NeededByOtherRow(u32 address, int skipRow) {
  for (int i = 0; i < BreakCount; ++i)
    if (i != skipRow && BreakTable[i].state != 0 && BreakTable[i].address == address) return true;
  return false;
}
}  // namespace

int FindBreakRow(u32 address, bool enabledOnly) {
  for (int i = 0; i < BreakCount; ++i)
    if (BreakTable[i].address == address && (!enabledOnly || BreakTable[i].state != 0)) return i;
  return -1;
}

// Pass the row giving up the address as skipRow; another enabled row there keeps the emulator's
// break.
void ReleaseEmulatorBreak(u32 address, int skipRow) {
  if (NeededByOtherRow(address, skipRow)) return;
  EmuRemoveBreakpoint(address);
  // The system-call entry needs its break even without a row, so a removal at that address is
  // undone at once.
  if (SystemCallEntry && address == SystemCallEntry) EmuSetBreakpoint(address);
}

// Later rows move down by one: removing index 0 of three leaves the old 1 and 2 at 0 and 1. The
// emulator's break is left to the caller.
void RemoveBreakRow(int index) {
  if (index < 0 || index >= BreakCount) return;
  FreeBreakText(BreakTable[index].command);
  FreeBreakText(BreakTable[index].origin);
  for (int i = index; i + 1 < BreakCount; ++i) BreakTable[i] = BreakTable[i + 1];
  --BreakCount;
  // The last slot still holds handles that now belong to the row before it, or were just freed, so
  // it is blanked.
  BreakTable[BreakCount] = BreakPointRecord{};
}

namespace {
// One row of SetBreakPoints: false when the emulator refused it.
bool SetOneBreakPoint(u32 address, u16 passCount, bool hasCommand, const char* origin) {
  // The new break goes to the emulator first: when it refuses, the old
  // row (and its break) stays as it was.
  ErrorWord = 0;
  EmuSetBreakpoint(address);
  if (ErrorWord) return false;
  u32 command = 0, originText = 0;
  bool poolFull = false;
  if (hasCommand) {
    const char* text = SkipBlanks();
    command = StoreBreakText(text);
    poolFull = command == 0;
  }
  if (origin) {
    originText = StoreBreakText(origin);
    poolFull = poolFull || originText == 0;  // the row stays, kept by its address
  }
  const int old = FindBreakRow(address, false);
  // Replacing means dropping the old row and appending, so the rows just set are the table's last;
  // LoadBreakPoints counts back from BreakCount to disable them.
  if (old >= 0) RemoveBreakRow(old);
  BreakPointRecord& row = BreakTable[BreakCount++];
  row = BreakPointRecord{};
  row.address = address;
  row.module = -1;  // no line table yet: the address is at no line start
  row.line = 0;
  row.passCount = passCount;
  row.state = 1;
  row.command = command;
  row.origin = originText;
  if (poolFull) ReportError(kMsgStoreFull);  // the break stays, without its text
  return true;
}
}  // namespace

void SetBreakPoint(u32 address, u16 passCount, bool hasCommand) {
  SetBreakPoints(&address, 1, passCount, hasCommand, nullptr);
}

int SetBreakPoints(const u32* addresses, int count, u16 passCount, bool hasCommand, const char* origin) {
  // Rows at the addresses are replaced; the others need rows of their own.
  int added = 0;
  // Two addresses of which one already has a row add 1. Room is checked for all of them first, so
  // a full table changes nothing.
  for (int i = 0; i < count; ++i)
    if (FindBreakRow(addresses[i], false) < 0) ++added;
  if (BreakCount + added > BreakUserRows) {
    ReportError(kMsgTableFull);
    return 0;
  }
  int set = 0;
  // A refusal ends the loop but keeps the rows already set, and the result counts those.
  for (; set < count; ++set)
    if (!SetOneBreakPoint(addresses[set], passCount, hasCommand, origin)) break;
  return set;
}

int DeleteBreakPoint(u32 address) {
  int row = FindBreakRow(address, false);
  if (row < 0) return 1;
  // A disabled row has no break of its own to release.
  if (BreakTable[row].state != 0) {
    BreakTable[row].state = 0;
    ReleaseEmulatorBreak(address, row);
  }
  RemoveBreakRow(row);
  return 0;
}

// Gives 0 once any address had a row, 1 when none had; the BP command picks its message by this.
int DeleteBreakPoints(const u32* addresses, int count) {
  int none = 1;
  for (int i = 0; i < count; ++i)
    if (DeleteBreakPoint(addresses[i]) == 0) none = 0;
  return none;
}

// Row states stay as they are, so SetAllEmulatorBreaks can put the enabled ones back after
// CmdBreakSet has edited the table.
void RemoveAllEmulatorBreaks() {
  for (int i = 0; i < BreakCount; ++i) {
    if (BreakTable[i].state == 0) continue;
    EmuRemoveBreakpoint(BreakTable[i].address);
  }
  if (SystemCallEntry) EmuSetBreakpoint(SystemCallEntry);
}

void SetAllEmulatorBreaks() {
  for (int i = 0; i < BreakCount; ++i)
    if (BreakTable[i].state != 0) EmuSetBreakpoint(BreakTable[i].address);
}

void ClearBreakTable() {
  // The emulator goes first, because the addresses are lost with the rows.
  RemoveAllEmulatorBreaks();
  while (BreakCount > 0) RemoveBreakRow(BreakCount - 1);
  HitBreakNumber = 0;
}

const char* TakeHitBreakCommand() {
  if (HitBreakNumber <= 0 || HitBreakNumber > BreakTableRows) return nullptr;
  int index = HitBreakNumber - 1;
  // Cleared on reading, so one hit hands out its command once.
  HitBreakNumber = 0;
  if (index >= BreakCount) return nullptr;
  return BreakTextOf(BreakTable[index].command);
}

bool HitBreakCommandPending() {
  return HitBreakNumber > 0 && HitBreakNumber <= BreakCount && BreakTable[HitBreakNumber - 1].command != 0;
}

// Unlike ClearBreakTable, this neither frees the stored texts nor touches the emulator; it only
// forgets the handles, the saved list's included.
void ResetBreakTable() {
  for (int i = 0; i < BreakTableRows; ++i) BreakTable[i] = BreakPointRecord{};
  BreakCount = 0;
  HitBreakNumber = 0;
  SavedBreakListHandle = 0;
}
