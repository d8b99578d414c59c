// SYSC: the system-call service's entry.
#include "core/syscall/system_call_command.h"
#include "core/runtime/parse.h"
#include "core/console/format_text.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/message_numbers.h"
#include "core/run/break_table.h"
#include "core/run/run_control.h"
#include "core/syscall/system_call_service.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/target/run_state.h"
#include "core/target/target_memory.h"

// Shows, moves or ends the service's entry. The command checks an address, then SetSystemCallEntry
// changes the variable and the emulator break together. The variable holds 0 while the service is
// off, so address 0 cannot be an entry.
u32 SystemCallEntry = 0;

void SetSystemCallEntry(u32 address) {
  if (address == SystemCallEntry) return;
  const u32 old = SystemCallEntry;
  SystemCallEntry = 0;
  // A break point of the user's at the old entry keeps its emulator break.
  if (old && FindBreakRow(old, true) < 0) RemoveEmulatorBreak(old);
  // With address 0 the work ends here: the variable is already cleared and no new break is set.
  if (address == 0) return;
  SystemCallEntry = address;
  SetEmulatorBreak(address);
}

void CmdSystemCall() {
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return;
  }
  if (*SkipBlanks() == 0) {
    ConsolePrintf("\nSYSTEM CALL = %s", SystemCallEntry ? "ON" : "OFF");
    if (SystemCallEntry) ConsolePrintf(" Entry Point=%08lx", SystemCallEntry);
    return;
  }
  if (MatchKeyword("OFF") == 0 && *SkipBlanks() == 0) {
    SetSystemCallEntry(0);
    ExecutionMode = 0;
    return;
  }
  // Cleared first, so that an error left from earlier does not reject this address.
  ErrorWord = 0;
  const u32 address = ParseExpression();
  // Two bytes must be mapped because the halfword there is read next.
  if (ErrorWord || *SkipBlanks() != 0 || !IsMappedRange(address, 2)) {
    ReportError(kMsgBadAddress);
    return;
  }
  // The stub's entry holds a nop (halfword 0).
  if (ReadTargetHalf(address) != 0 || MemoryFault) {
    ReportError(kMsgBadAddress);
    return;
  }
  SetSystemCallEntry(address);
}
