// "T" and "P": stepping by instruction (into or over calls) or by source
// line; the Trace and Step keys.
#include "core/run/step_commands.h"

#include <algorithm>
#include <vector>

#include "core/run/run_control.h"
#include "core/runtime/line_state.h"
#include "core/run/break_table.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/target/emulator_interface.h"
#include "core/codeview/pc_location.h"
#include "core/run/go_step.h"
#include "core/run/step_lines.h"
#include "core/run/call_forms.h"
#include "core/run/reachable_code.h"
#include "core/runtime/key_state.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"
#include "core/target/run_state.h"
#include "core/runtime/startup_options.h"
#include "core/target/target_memory.h"
#include "core/console/user_break.h"
#include "core/codeview/listing_commands.h"
#include "core/stack/frame_walker.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"
#include "core/runtime/message_numbers.h"

namespace {
// The last step could not be made: the emulator refused it (its text is
// EmulatorErrorText) or the PC's instruction could not be read (MemoryFault).
bool StepRefused = false;

constexpr u32 kStatusNoStepBreak = 13;  // "ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できないため、ｽﾃｯﾌﾟができません"
constexpr u16 kReturnInstruction = 0x007F;  // JMP [lp]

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

namespace {
constexpr u32 kStackPointer = 3;
constexpr u16 kExecutionBreakStop = 0xAC;  // stopped by a break point (silent)

// A register as the target has it now (a step that stops reads only the
// PC into the core's copy).
u32 LiveRegister(u32 number) {
  u32 value = RegisterFile.r[number];
  EmuGetRegister(number, &value);
  return value;
}

// The frame a step by source line stands in: its return address and the
// stack pointer its caller had (where the frame's own stack ends). The
// frame has returned when the PC reaches the return address with the stack
// pointer there again; a deeper frame of a recursive function returns to
// the same address with a lower one.
struct StepFrame {
  bool known;
  u32 returnAddress;
  u32 callerSp;
};

// The frame of the source step under way (none by instruction): a run
// over a call stops where it returns too, so that a call that does not
// come back to its return point (an epilogue routine the frame calls to
// return through) cannot run the program on.
StepFrame SourceStepFrame{false, 0, 0};

// The frame at the PC as the call-stack walker sees it (the registers as
// the core has them); the frame the value displays use stays selected.
StepFrame FrameAtPc() {
  if (TargetRunning() || ObjectKind == 16) return {false, 0, 0};
  const FrameContextRecord context = FrameContext, selected = SelectedFrame;
  BeginWalk();
  const StepFrame frame{WalkFrame(2) != 0, WalkPC, WalkSP};
  FrameContext = context;
  SelectedFrame = selected;
  return frame.known ? frame : StepFrame{false, 0, 0};
}

// Whether the frame has just returned to its caller.
bool FrameReturned(const StepFrame& frame) {
  return frame.known && ProgramCounter == frame.returnAddress && LiveRegister(kStackPointer) >= frame.callerSp;
}

// Runs to the return point of a call made with the stack pointer at
// callSp. A recursive callee passes the same return point in its deeper
// frames (a lower stack pointer): the run goes on until the call itself
// returns, the source step's frame returns, or something else stops it. 1
// when the break could not be set.
int RunToReturnPoint(u32 returnPoint, u32 callSp) {
  const bool rowThere = FindBreakRow(returnPoint, true) >= 0;
  if (!rowThere) {
    ErrorWord = 0;
    EmuSetBreakpoint(returnPoint);
    if (ErrorWord) return 1;
  }
  const StepFrame frame = SourceStepFrame;
  bool frameBreak = frame.known && frame.returnAddress != returnPoint && FindBreakRow(frame.returnAddress, true) < 0;
  if (frameBreak) {
    ErrorWord = 0;
    EmuSetBreakpoint(frame.returnAddress);
    frameBreak = ErrorWord == 0;  // without it the call's own return alone
    ErrorWord = 0;
  }
  for (;;) {
    RunTarget(0);
    if (LastStopCode != kExecutionBreakStop || CommandBreakCode == static_cast<i16>(0xFC)) break;
    const bool atReturnPoint = ProgramCounter == returnPoint;
    const bool atFrameReturn = frameBreak && ProgramCounter == frame.returnAddress;
    if (!atReturnPoint && !atFrameReturn) break;
    if (atReturnPoint && (rowThere || LiveRegister(kStackPointer) >= callSp)) break;
    if (atFrameReturn && LiveRegister(kStackPointer) >= frame.callerSp) break;
  }
  if (!rowThere) ReleaseEmulatorBreak(returnPoint, -1);
  if (frameBreak) ReleaseEmulatorBreak(frame.returnAddress, -1);
  return 0;
}
}  // namespace

int StepInstruction(int over) {
  const u32 halfword = ReadTargetHalf(ProgramCounter);
  // No instruction to step (the PC outside the map or on memory the chip
  // does not have): a run would be refused, and a source step would ask
  // again for ever.
  if (MemoryFault) {
    StepRefused = true;
    return 1;
  }
  if (!over && IsJarlCall(ProgramCounter, halfword)) ++StepCallDepth;
  if (halfword == kReturnInstruction) --StepCallDepth;
  const u32 returnPoint = over ? CallReturnPoint(ProgramCounter, halfword) : 0;
  LastStartCode = 0;
  if (returnPoint != 0) {
    if (RunToReturnPoint(returnPoint, LiveRegister(kStackPointer))) {
      SetCoreStatus(kStatusNoStepBreak, StatusString);
      return 1;
    }
  } else {
    RunTarget(1);
  }
  // The emulator refused the step (or the run over the call), or answered
  // it with a code: stop with its text, never step on in place.
  if (MemoryFault || LastStartCode) {
    StepRefused = true;
    return 1;
  }
  if (BreakRowStops()) return 1;
  return CommandBreakCode == static_cast<i16>(0xFF) || CommandBreakCode == static_cast<i16>(0xFC);
}

namespace {
// The code of the function that holds the address: from its symbol to the
// next symbol.
struct CodeSpan {
  u32 low, high;
};
CodeSpan FunctionSpan(u32 address) {
  const u32 position = FindSymbolByAddress(address);
  if (position == 0) return {0, 0xFFFFFFFFu};
  const u32 low = SymbolByAddressIndex(position - 1)->address;
  for (u32 p = position; p < SymbolCount; ++p) {
    const u32 next = SymbolByAddressIndex(p)->address;
    if (next > low && next != 0xFFFFFFFFu) return {low, next};
  }
  return {low, 0xFFFFFFFFu};
}

// The line of the row that starts exactly at the address (a statement
// row that joined its line's entry there too), 0 none.
u32 LineStartingAt(u32 address) {
  LineRow row{};
  return RowStartingAt(address, &row) ? row.line : 0;
}

// How far below an address a row covering it is looked for.
constexpr u32 kRowSearchBytes = 0x1000;

// Whether the code the function can still run from `address` before it
// returns (all of its code where the paths there cannot be told) holds a
// statement row where a step from `from` can stop.
bool FunctionHasStop(u32 address, const CodeSpan& span, const StepLine& from, bool calls) {
  const u32 high = span.high != 0xFFFFFFFFu ? span.high - 1 : span.low + kRowSearchBytes;
  std::vector<u32> addresses;
  CollectLineAddresses(span.low, high, &addresses);
  std::vector<u32> reachable;
  const bool known = ReachableInstructions(address, span.low, high + 1, &reachable);
  for (const u32 a : addresses) {
    if (known && !std::binary_search(reachable.begin(), reachable.end(), a)) continue;
    if (StepStopsAt(from, StepLineAt(a, calls), calls)) return true;
  }
  return false;
}

// The line of the row of the function's code that covers the address
// (the closest row starting at or below it), as a step from there goes
// on from it; false when the function's code holds none there.
bool CoveringRowLine(u32 address, const CodeSpan& span, StepLine* from) {
  const u32 low = address - span.low > kRowSearchBytes ? address - kRowSearchBytes : span.low;
  for (u32 a = address & ~1u; a >= low && a + 2 > a; a -= 2) {
    LineRow row{};
    if (!RowStartingAt(a, &row)) continue;
    *from = {true, true, row.module, row.line, InlineDepthAt(address)};
    return true;
  }
  return false;
}

// Where a step goes on in the caller it returned to, at the address after
// the call: a statement row that starts there ends the step (it starts
// the caller's next statement); in the middle of a row the step goes on
// from that row's line, as from the line of the call, and after a row
// that is no statement to the next statement row of any line. False when
// the step ends at once: a statement row there, no row of the caller at or
// below the address (code without lines), or no row in the code the
// caller can still run before it returns where the step could stop (the
// call's line is the caller's last, or the caller returns in turn): a step
// ends one frame out at most.
bool LineAfterReturn(u32 address, const CodeSpan& span, bool calls, StepLine* from) {
  const StepLine at = StepLineAt(address, calls);
  if (at.atRow) {
    if (at.statement) return false;
    *from = at;
    from->atRow = false;  // any statement row
    return FunctionHasStop(address, span, *from, calls);
  }
  return CoveringRowLine(address, span, from) && FunctionHasStop(address, span, *from, calls);
}
}  // namespace

int SourceLineStep(int over) {
  StepCallDepth = 0;
  // The first source step after a load runs to main.
  if (MainSymbolIndex != 0 && MainSymbolIndex != 0xFFFFFFFFu) {
    const GlobalSymbol* main = MainSymbolIndex <= SymbolCount ? SymbolAt(MainSymbolIndex - 1) : nullptr;
    MainSymbolIndex = 0xFFFFFFFFu;
    if (main != nullptr && main->address != 0xFFFFFFFFu) {
      RunToAddress(main->address);
      if (HitBreakNumber == BreakCount + 1) HitBreakNumber = 0;
      if (LineStartingAt(ProgramCounter) != 0) {
        ReadAllRegisters();
        return 0;
      }
    }
  }
  const u32 noted = LineStartingAt(ProgramCounter);
  // The step ends at a statement row of another line; stepping over calls,
  // not inside an inlined body deeper than where it starts.
  StepLine from = StepLineAt(ProgramCounter, over != 0);
  // Where the step stands in its function: a piece of an inlined body that
  // holds it is no entry into the body for the step.
  u32 stepStart = ProgramCounter;
  // inside a line P still steps over calls: it ends at the next statement row
  // of another line than the row it started in (any, where the function
  // holds no row below the PC)
  CodeSpan span = FunctionSpan(ProgramCounter);
  if (!from.atRow) CoveringRowLine(ProgramCounter, span, &from);
  // The same line goes on only in the same frame: when the frame returns,
  // the step ends in its caller, one frame out at most, however the
  // function returns (through an epilogue routine too).
  SourceStepFrame = FrameAtPc();
  bool returned = false;
  LineStepMode = 1;
  int stop = 0;
  for (;;) {
    const u32 before = ProgramCounter;
    // Stepping into calls: the return point of a call made here (0 none).
    const u32 callReturn = over ? 0 : CallReturnPoint(before, ReadTargetHalf(before));
    if (StepInstruction(over)) {
      stop = 1;
      break;
    }
    // T into a called function stops at a statement row at its entry,
    // whatever its line: a new frame's line is another line, also where a
    // function calls itself on the line it stands on.
    const bool entered = callReturn != 0 && (ProgramCounter < before || ProgramCounter >= callReturn);
    if (entered && StepLineAt(ProgramCounter, false).statement) break;
    // A call the instruction step cannot see as one (V850 code calls far
    // functions with "jarl .+4, lp; add 4, lp; jmp [reg]"): stepping over,
    // a jump out of the function with a link just behind the jump runs to
    // the return (a link left from an earlier call is no call: the jump to
    // an epilogue routine).
    const bool left = over && (ProgramCounter < span.low || ProgramCounter >= span.high);
    if (left) ReadAllRegisters();  // a single step reads the PC alone
    const u32 link = RegisterFile.r[31];
    if (left && link >= span.low && link < span.high && link > before && link <= before + 4) {
      // The stack pointer after the jump is the caller's: a deeper frame
      // of a recursive callee that passes the link address runs on.
      RunToReturnPoint(link, RegisterFile.r[kStackPointer]);
      ReadAllRegisters();
      if (HitBreakNumber != 0 || CommandBreakCode == static_cast<i16>(0xFC)) {
        stop = 1;
        break;
      }
    } else if (left) {
      // Returned (or jumped) into another function: its inlined bodies
      // count from where the step now is.
      span = FunctionSpan(ProgramCounter);
      from.inlineDepth = InlineDepthAt(ProgramCounter);
      stepStart = ProgramCounter;
    }
    // Returned to the caller (by this instruction or at the end of a run
    // over a call): the step ends there or goes on from the caller's line;
    // a second return never goes further out.
    if (FrameReturned(SourceStepFrame)) {
      ReadAllRegisters();
      span = FunctionSpan(ProgramCounter);
      if (returned || !LineAfterReturn(ProgramCounter, span, over != 0, &from)) break;
      returned = true;
      SourceStepFrame = FrameAtPc();
      stepStart = ProgramCounter;
    }
    const StepLine at = StepLineAt(ProgramCounter, over != 0, stepStart);
    if (LineStepMode == 0x10 || StepStopsAt(from, at, over != 0)) break;
    if (CheckUserBreak() || StepStopRequest) {
      stop = 1;
      break;
    }
    LineStepMode = 2;
  }
  LineStepMode = 0;
  SourceStepFrame.known = false;
  ReadAllRegisters();
  // A step over lines that stops on the first address of an inlined body
  // stops at its call, as it saw it: the stop shows the call line, in the
  // file of the function around it.
  if (over && !stop) {
    const StepLine at = StepLineAt(ProgramCounter, true);
    u32 ownLine = 0;
    const char* file = at.module == kAnyStepModule
                           ? AddressToNearestLine(FunctionSpan(ProgramCounter).low, &ownLine)
                           : nullptr;
    if (file != nullptr) SetPcCallLine(ProgramCounter, file, at.line);
  }
  const u32 reached = LineStartingAt(ProgramCounter);
  if (noted == 0 || reached == noted + 1) StepCallDepth = 0;
  return stop;
}

void StepLoop(u32 count, int mode, int keyFlag) {
  if (count == 0) return;
  MemoryFault = 0;  // an earlier command's failed read does not refuse this step
  KeyCommandFlag = static_cast<i16>(keyFlag);
  if (SourceStepMode == 0) mode &= 1;  // no source module: by instruction
  StepStopRequest = 0;
  StepRefused = false;
  for (;;) {
    int stop;
    if (mode < 2) {
      StepCallDepth = 0;
      stop = StepInstruction(mode & 1);
      ShowStopPosition(keyFlag * 0x80 + 1);
    } else {
      stop = SourceLineStep(mode & 1);
      CodeViewAddress = AssembleAddress = ProgramCounter;
      if (LineStartingAt(ProgramCounter) != 0) {
        ShowPcLocation();
      } else {
        ShowStopPosition(keyFlag * 0x80);
        break;
      }
    }
    if (CheckUserBreak() || stop || StepStopRequest || HitBreakNumber) break;
    if (--count == 0) break;
  }
  if (CommandBreakCode == static_cast<i16>(0xFC)) CommandBreakCode = 1;
  PrintStopMessage(keyFlag);
  if (StepRefused) {
    StepRefused = false;
    if (!MemoryFault) MemoryFault = MemoryFaultEmulator;  // the emulator's text says why
    ReportRunMemoryFault();
  }
}

void CmdTrace() { StepCommand(SourceStepMode); }
void CmdStepOver() { StepCommand(SourceStepMode + 1); }
