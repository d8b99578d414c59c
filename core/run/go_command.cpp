// "G": go from the PC (or a start address) in the background, or in the
// foreground up to a stop address; the Go and Return keys.
#include "core/run/go_command.h"
#include "core/runtime/line_state.h"
#include "core/run/break_origin.h"
#include "core/run/break_table.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/target/emulator_interface.h"
#include "core/run/go_step.h"
#include "core/host/host_interface.h"
#include "core/runtime/key_state.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/target/register_file.h"
#include "core/run/run_control.h"
#include "core/run/background_run.h"
#include "core/runtime/string_helpers.h"
#include "core/stack/frame_walker.h"
#include "core/syscall/system_call_service.h"
#include "core/console/user_break.h"
#include "core/runtime/message_numbers.h"

i16 StepCallDepth = 0;
bool (*CallerReturnAddress)(u32* address) = WalkCallerReturnAddress;
int BackgroundGoFlags = 0;

namespace {
constexpr u32 kStatusNoBreak = 3;  // "ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません"
constexpr u32 kBackgroundStartPollMs = 30;

// Cuts an option (",/C" or ",/W", either case) from the end of the text.
bool CutOption(char* text, char letter) {
  u32 n = StrLength(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = 0;
  if (n < 3) return false;
  char c = text[n - 1];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (text[n - 3] != ',' || text[n - 2] != '/' || c != letter) return false;
  text[n - 3] = 0;
  return true;
}

}  // namespace

void ReportRunMemoryFault() {
  const bool emulatorFailure = MemoryFault == -1;
  MemoryFault = 0;
  HostBeep();
  if (emulatorFailure)
    SetCoreStatus(0x1000, StatusRaw);  // the emulator's text
  else
    SetCoreStatus(kMsgMapError, StatusMessage);
}

namespace {
// One run of the go loop: 1 when it is to go on.
int RunOnce() {
  if (BackgroundRunRequest) {
    RunTarget(0);
    BackgroundRunRequest = 0;
    if (!TargetExecuting) {  // it did not start or stopped at once
      TargetRunState = RunStopped;
      if (MemoryFault) ReportRunMemoryFault();
      EvaluateBreakHit();
    }
    return 0;
  }
  RunTarget(0);
  if (MemoryFault) {
    ReportRunMemoryFault();
    EvaluateBreakHit();
    return 0;
  }
  return EvaluateBreakHit();
}

// The go command's rows for its stop addresses (one per copy of a line's
// code), behind the user rows.
struct TemporaryStopRows {
  int first = -1;
  int count = 0;
  u32 addresses[kMaxLineCopies] = {};
  void Add(u32 stop) {
    if (first < 0) first = BreakCount;
    addresses[count++] = stop;
    BreakPointRecord& r = BreakTable[BreakCount++];
    r = BreakPointRecord{};
    r.address = stop;
    r.module = -1;
    r.passCount = 1;
    r.state = 1;
  }
  void Remove() {
    for (int i = count; i-- > 0;) {
      const int row = first + i;
      if (row < BreakCount && BreakTable[row].address == addresses[i] && BreakTable[row].command == 0) {
        BreakTable[row].state = 0;
        ReleaseEmulatorBreak(addresses[i], row);
        RemoveBreakRow(row);
      }
    }
    if (HitBreakNumber > BreakCount) HitBreakNumber = 0;  // it named a removed row
    first = -1;
    count = 0;
  }
  ~TemporaryStopRows() { Remove(); }
};

// Polls a go that runs in the background for a moment; a stop seen then is
// finished at once.
void PollBackgroundStart() {
  const u32 start = TickCount();
  for (int i = 0; i < 4096 && (TargetRunState & 1); ++i) {
    if (WaitTargetStop(1)) break;
    if (TickCount() - start >= kBackgroundStartPollMs) break;
  }
  if (TargetRunState == RunStopSeen) FinishTargetStop();
}
}  // namespace

int EvaluateBreakHit() {
  bool matched = false, stopped = false;
  HitBreakNumber = 0;
  for (int i = BreakCount; i-- > 0;) {
    BreakPointRecord& row = BreakTable[i];
    if (row.state == 0 || row.address != ProgramCounter) continue;
    matched = true;
    if (row.passCount < 2) {
      HitBreakNumber = static_cast<i16>(i + 1);
      stopped = true;
    } else {
      --row.passCount;
      if (CheckRunAbortKey()) {
        HitBreakNumber = 0;
        stopped = true;
      }
    }
  }
  return matched && !stopped;
}

void WaitForBreak() {
  SavedBackgroundRequest = BackgroundRunRequest;
  StepStopRequest = 0;
  for (;;) {
    int goOn = RunOnce();
    if (CommandBreakCode == static_cast<i16>(0xFC)) return;  // Force break
    if (!goOn || CheckUserBreak() || StepStopRequest) return;
  }
}

void ContinueBackgroundGo() {
  RunTarget(0);
  BackgroundRunRequest = 0;
}

void RunUntilBreak(int flags) {
  RunCount = 0;
  if (TargetRunState & 1) {
    ReportError(kMsgTargetRunning);
    return;
  }
  if (!(flags & 0x80)) ConPutChar('\n');
  // Everything is parsed before anything changes: a bad operand leaves the
  // PC and the break table as they were.
  char operand[CommandLineSize];
  StrCopyBounded(operand, sizeof operand, flags == 0 ? SkipBlanks() : "");
  const bool accumulate = CutOption(operand, 'C');
  const bool wait = CutOption(operand, 'W');
  ParsePointer = operand;
  ErrorWord = 0;
  bool hasStart = false, hasStop = false;
  u32 start = 0, stop = 0;
  // A source line stops at whichever copy of its code runs first.
  LineCopies stops{};
  if (*SkipBlanks() == '=') {
    ++ParsePointer;
    start = ParseExpression();
    if (ErrorWord) {
      ReportError(kMsgBadAddress);
      return;
    }
    hasStart = true;
    if (*SkipBlanks() == ',') ++ParsePointer;
  }
  if (*SkipBlanks() || flags == 0x81) {
    if (flags == 0x81 || *SkipBlanks() == '@') {
      if (flags != 0x81) ++ParsePointer;
      if (!CallerReturnAddress || !CallerReturnAddress(&stop)) {
        if (flags == 0x81)
          SetCoreStatus(kStatusNoBreak, StatusString);
        else
          ReportError(kMsgBadAddress);
        return;
      }
      flags = 0x80;
    } else {
      char origin[kBreakOriginSize];
      const LineOperandKind kind = ParseLineOperand(&stops, origin, sizeof origin, false);
      if (kind == LineOperandKind::NotALine) stop = ParseExpression();
      if (kind == LineOperandKind::Bad || ErrorWord) {
        ReportError(kMsgBadAddress);
        return;
      }
      if (stops.more) {
        ReportError(kMsgTableFull);
        return;
      }
    }
    if (stops.count == 0) {
      stops.count = 1;
      stops.addresses[0] = stop;
    }
    hasStop = true;
  }
  if (*SkipBlanks() && !(flags & 0x80)) {
    ReportError(kMsgBadFormat);
    return;
  }

  // A fault left by an earlier command's reads (a display, a dump) is not
  // this run's: only a failed access during this command refuses the run.
  MemoryFault = 0;
  ClockAccumulate = accumulate ? 1 : 0;
  if (hasStart) ProgramCounter = start;
  // Each stop address gets its own row (behind the user rows), even where
  // a user row sits: removing it afterwards leaves the user's row. They go
  // also when the run is abandoned.
  TemporaryStopRows temporary;
  for (int i = 0; hasStop && i < stops.count; ++i) {
    ErrorWord = 0;
    EmuSetBreakpoint(stops.addresses[i]);
    if (ErrorWord) {
      ReportError(-1);
      return;
    }
    temporary.Add(stops.addresses[i]);
  }

  const bool plainGo = !hasStop && !wait;
  if (plainGo && SystemCallEntry == 0) {
    TargetRunState |= RunPlainGoBit;
    CommandBreakCode = static_cast<i16>(0xFE);
    BackgroundRunRequest = 2;
    BackgroundGoFlags = flags;
    WaitForBreak();
    if (TargetRunState & 1) {
      PollBackgroundStart();
      return;
    }
    TargetRunState = RunStopped;
  } else {
    if (plainGo) {  // the system-call service runs the go in the foreground
      TargetRunState |= RunPlainGoBit;
      CommandBreakCode = static_cast<i16>(0xFE);
    }
    WaitForBreak();
    TargetRunState &= static_cast<u16>(~RunPlainGoBit);
    if (plainGo && ProgramCounter != SystemCallEntry && CommandBreakCode != static_cast<i16>(0xFC)) {
      // Stopped elsewhere: the stop is finished as a background go's is.
      // The target is not started again: that would run over the break
      // point or the program's end that stopped it.
      TargetRunState = RunRunning;
      BackgroundGoFlags = flags;
      PollBackgroundStart();
      return;
    }
  }
  temporary.Remove();
  if (CommandBreakCode == static_cast<i16>(0xFE) || CommandBreakCode == static_cast<i16>(0xFC))
    CommandBreakCode = 1;
  ShowStopPosition(flags);
  PrintStopMessage(flags & 0x80);
}

void CmdGo() { RunUntilBreak(0); }
