// "T" and "P": stepping by instruction (into or over calls) or by source
// line; the Trace and Step keys.
#include "core/run/break_table.h"
#include "core/codeview/code_view_state.h"
#include "core/commands/command_handlers.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/target/emulator_interface.h"
#include "core/commands/execute_line.h"
#include "core/commands/executor_hooks.h"
#include "core/run/go_step.h"
#include "core/keys/key_handlers.h"
#include "core/target/memory_map.h"
#include "core/commands/parse.h"
#include "core/target/register_file.h"
#include "core/run/run_control.h"
#include "core/target/target_memory.h"
#include "core/console/user_break.h"
#include "core/runtime/message_numbers.h"

namespace {
constexpr u32 kStatusNoStepBreak = 13;  // "ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できないため、ｽﾃｯﾌﾟができません"
constexpr u16 kReturnInstruction = 0x007F;  // JMP [lp]

// JARL with a non-zero link register.
bool IsCall(u32 halfword) { return (halfword & 0x07C0) == 0x0780 && (halfword & 0xF800) != 0; }

// After a step: an enabled row at the new PC may stop the program.
bool BreakRowStops() {
  for (int i = 0; i < BreakCount; ++i) {
    BreakPointRecord& row = BreakTable[i];
    if (row.state == 0 || row.address != ProgramCounter) continue;
    if (row.passCount < 2) {
      HitBreakNumber = static_cast<i16>(i + 1);
      return true;
    }
    --row.passCount;
    if (CheckRunAbortKey()) {
      HitBreakNumber = 0;
      return true;
    }
    return false;
  }
  return false;
}

void StepCommand(int mode) {
  if (TargetRunState & 1) {
    ReportError(kMsgTargetRunning);
    return;
  }
  u32 count = 1;
  if (*SkipBlanks()) {
    ErrorWord = 0;
    count = ParseExpression();
    if (ErrorWord) {
      ReportError(kMsgBadData);
      return;
    }
  }
  StepLoop(count, mode, 0);
}
}  // namespace

void RunToAddress(u32 address) {
  if (FindBreakRow(address, true) >= 0) {
    RunTarget(0);
    return;
  }
  ErrorWord = 0;
  EmuSetBreakpoint(address);
  if (ErrorWord) return;
  RunTarget(0);
  ReleaseEmulatorBreak(address, -1);
}

int StepInstruction(int over) {
  const u32 halfword = ReadTargetHalf(ProgramCounter);
  const bool call = IsCall(halfword);
  if (call && !over) ++StepCallDepth;
  if (halfword == kReturnInstruction) --StepCallDepth;
  if (over && call) {
    const u32 returnPoint = ProgramCounter + 4;
    if (FindBreakRow(returnPoint, true) >= 0) {
      RunTarget(0);
    } else {
      ErrorWord = 0;
      EmuSetBreakpoint(returnPoint);
      if (ErrorWord) {
        SetCoreStatus(kStatusNoStepBreak, StatusString);
        return 1;
      }
      RunTarget(0);
      ReleaseEmulatorBreak(returnPoint, -1);
    }
  } else {
    RunTarget(1);
  }
  if (BreakRowStops()) return 1;
  return CommandBreakCode == static_cast<i16>(0xFF) || CommandBreakCode == static_cast<i16>(0xFC);
}

int SourceLineStep(int over) {
  // No line table is loaded yet, so every PC is a line start: a source
  // line is one instruction.
  StepCallDepth = 0;
  LineStepMode = 1;
  int stop = StepInstruction(over);
  LineStepMode = 0;
  ReadAllRegisters();
  return stop;
}

void StepLoop(u32 count, int mode, int keyFlag) {
  if (count == 0) return;
  MemoryFault = 0;  // an earlier command's failed read does not refuse this step
  KeyCommandFlag = static_cast<i16>(keyFlag);
  if (SourceStepMode == 0) mode &= 1;  // no source module: by instruction
  StepStopRequest = 0;
  for (;;) {
    int stop;
    if (mode < 2) {
      StepCallDepth = 0;
      stop = StepInstruction(mode & 1);
      ShowStopPosition(keyFlag * 0x80 + 1);
    } else {
      stop = SourceLineStep(mode & 1);
      CodeViewAddress = ProgramCounter;
      ShowPcLocation();
    }
    if (CheckUserBreak() || stop || StepStopRequest || HitBreakNumber) break;
    if (--count == 0) break;
  }
  if (CommandBreakCode == static_cast<i16>(0xFC)) CommandBreakCode = 1;
  PrintStopMessage(keyFlag);
}

void CmdTrace() { StepCommand(SourceStepMode); }
void CmdStepOver() { StepCommand(SourceStepMode + 1); }
