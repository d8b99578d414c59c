// The register, execution, break-point, event, trace and environment calls
// of the emulator interface layer.
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/runtime/parse.h"
#include "core/target/plugin_notices.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"

// Wraps the Zyn library calls on the shared EmulatorHandle, each passed as a lambda through
// RunOutsideCall, which hands back the library's code. Many wrappers send that code on to
// ReportEmulatorError, while the register and environment calls return it raw for the caller to
// handle. Break-point calls also decide what ErrorWord holds afterwards. Register writes and runs
// raise TargetChangeCount, and WriteRegistersAndRun sets the TargetExecuting flag that
// BreakIfRunning tests.
u32 EmuReadAllRegisters(u32* block) {
  return RunOutsideCall([&] { return ZynReadAllReg(EmulatorHandle, block); });
}

u32 EmuGetRegister(u32 number, u32* value) {
  return RunOutsideCall([&] { return ZynGetReg(EmulatorHandle, number, value); });
}

u32 EmuSetRegister(u32 number, u32 value) {
  ++TargetChangeCount;
  return RunOutsideCall([&] { return ZynSetReg(EmulatorHandle, number, value); });
}

u32 WriteRegistersAndRun(int step) {
  TargetExecuting = 1;
  ++TargetChangeCount;
  // Must come before ZynStep or ZynRun, so that the target starts from the written-back registers.
  WriteBackRegisters();
  // A run again after a serviced system call is no new run for the plug-in.
  if (ExecutionMode != 3) NotifyPluginState(PluginNoticeRunStart);
  if (step == 1) {
    u32 code = RunOutsideCall([] { return ZynStep(EmulatorHandle); });
    // This code is a normal end of a step, so it becomes 0 and bypasses ReportEmulatorError.
    if (code == EmuCodeStepStopped) {
      FetchEmulatorErrorText(code);  // the stop cause tells the rest
      return 0;
    }
    return ReportEmulatorError(code);
  }
  u32 code = ReportEmulatorError(RunOutsideCall([] { return ZynRun(EmulatorHandle); }));
  // A run that failed to start takes the flag back; otherwise BreakIfRunning would send a break to
  // a target that is not running.
  if (code) TargetExecuting = 0;
  return code;
}

// The result tells whether a break was asked for, not whether it worked: a failed ZynBreak is
// reported and still gives 1.
int BreakIfRunning() {
  if (!TargetExecuting) return 0;
  ReportEmulatorError(RunOutsideCall([] { return ZynBreak(EmulatorHandle); }));
  return 1;
}

void EmuBreak() { RunOutsideCall([] { return ZynBreak(EmulatorHandle); }); }

// Asks the emulator itself, not TargetExecuting. A failed query is reported and counts as not
// running.
int EmuIsRunning() {
  ZynRunInfo info{};
  u32 code = RunOutsideCall([&] { return ZynInfo(EmulatorHandle, &info); });
  if (ReportEmulatorError(code)) return 0;
  return (info.state & ZYN_INFO_RUNNING) ? 1 : 0;
}

void EmuWaitStop(u32 timeoutMs) {
  // A failure is the next poll's to report.
  RunOutsideCall([&] { return ZynWaitStop(EmulatorHandle, timeoutMs); });
}

u32 EmuGetBreakStatus(u32* status) {
  *status = 0;
  return ReportEmulatorError(RunOutsideCall([&] { return ZynGetBreakStatus(EmulatorHandle, status); }));
}

u32 EmuGetTimer(u32* count) {
  return ReportEmulatorError(RunOutsideCall([&] { return ZynGetTimer(EmulatorHandle, count); }));
}

namespace {
u32 SetBreak(u32 address) {
  ZynBreakDesc desc{0, 0, address};
  return RunOutsideCall([&] { return ZynSetBreakpoint(EmulatorHandle, &desc); });
}
u32 RemoveBreak(u32 address) {
  ZynBreakDesc desc{0, 0, address};
  return RunOutsideCall([&] { return ZynRemoveBreakPoint(EmulatorHandle, &desc); });
}
}  // namespace

u32 EmuSetBreakpoint(u32 address) {
  u32 code = ReportEmulatorError(SetBreak(address));
  // A warning still goes back to the caller as the return value, but ErrorWord treats it as
  // success.
  ErrorWord = code == EmuCodeWarning ? 0 : static_cast<i16>(code);
  return code;
}

u32 SetEmulatorBreak(u32 address) { return EmuSetBreakpoint(address); }

u32 EmuRemoveBreakpoint(u32 address) {
  // Keeps the caller's pending error across the removal, unlike RemoveEmulatorBreak, which
  // replaces ErrorWord with its own result.
  i16 saved = ErrorWord;
  u32 code = ReportEmulatorError(RemoveBreak(address));
  ErrorWord = saved;
  return code;
}

u32 RemoveEmulatorBreak(u32 address) {
  u32 code = ReportEmulatorError(RemoveBreak(address));
  ErrorWord = code == EmuCodeWarning ? 0 : static_cast<i16>(code);
  return code;
}

u32 EmuSetTrigPoint(const ZynTrigPoint& trigger) {
  return ReportEmulatorError(RunOutsideCall([&] { return ZynSetTrigPoint(EmulatorHandle, &trigger); }));
}

u32 EmuRemoveTrigPoint(u32 id) {
  return ReportEmulatorError(RunOutsideCall([&] { return ZynRemoveTrigPoint(EmulatorHandle, id); }));
}

u16 TriggerAccessCode(int accessType) {
  static const u16 kCodes[4] = {ZYN_ACCESS_ANY, ZYN_ACCESS_READ, ZYN_ACCESS_WRITE, ZYN_ACCESS_READ_WRITE};
  return (accessType >= 0 && accessType < 4) ? kCodes[accessType] : static_cast<u16>(ZYN_ACCESS_ANY);
}

u32 EmuSetTraceModeRecord(u16 delay, u16 tagMode) {
  ZynTraceMode mode{delay, 3, tagMode};
  return ReportEmulatorError(RunOutsideCall([&] { return ZynSetTraceMode(EmulatorHandle, &mode); }));
}

u32 EmuTrace(int on) {
  return ReportEmulatorError(RunOutsideCall([&] { return ZynTrace(EmulatorHandle, on ? 1 : 0); }));
}

u32 OpenTraceAt(u32 frame) {
  ZynTracePos pos{static_cast<u16>(frame), 0};
  u32 code = RunOutsideCall([&] { return ZynOpenTrace(EmulatorHandle, &pos); });
  // These outcomes go back unreported, so the caller can tell them apart without a message
  // appearing.
  if (code == 0 || code == EmuCodeTraceBusy || code == EmuCodeTraceNoData || code == EmuCodeTraceBeyond)
    return code;
  return ReportEmulatorError(code);
}

u32 EmuReadTrace(ZynTraceFrame* frame) {
  u32 code = RunOutsideCall([&] { return ZynReadTrace(EmulatorHandle, frame); });
  // Only the no-data code is passed on quietly here; busy and beyond are reported, unlike in
  // OpenTraceAt.
  if (code == 0 || code == EmuCodeTraceNoData) return code;
  return ReportEmulatorError(code);
}

u32 EmuGetEnv(ZynChipRec* chip, ZynEnvRec* env) {
  return RunOutsideCall([&] { return ZynGetEnv(EmulatorHandle, chip, env); });
}

u32 EmuSetEnv(const ZynEnvRec& env) {
  return RunOutsideCall([&] { return ZynSetEnv(EmulatorHandle, &env); });
}

u32 EmuMap(u16 kind, u32 start, u32 size) {
  ZynMapEntry entry{kind, 0, start, size};
  return ReportEmulatorError(RunOutsideCall([&] { return ZynMap(EmulatorHandle, &entry); }));
}

u32 EmuMapList(ZynMapEntry* entries, u32 capacity, u32* count) {
  *count = capacity;
  // count goes in as the room in entries and comes back as the number of entries.
  u32 code = ReportEmulatorError(RunOutsideCall([&] { return ZynMapList(EmulatorHandle, entries, count); }));
  if (code) *count = 0;
  // Keeps a caller's loop inside its array: with a capacity of 10 and a returned count of 12, it
  // sees 10.
  if (*count > capacity) *count = capacity;
  return code;
}
