// The opcode dispatcher.
#include "core/commands/dispatch_opcode.h"

#include "core/codeview/code_listing.h"
#include "core/codeview/code_view_stack.h"
#include "core/codeview/line_assembler_command.h"
#include "core/commands/small_commands.h"
#include "core/events/hardware_break_command.h"
#include "core/events/realtime_monitor.h"
#include "core/events/trace_mode.h"
#include "core/events/trigger_command.h"
#include "core/memory/calculator.h"
#include "core/memory/memory_dump.h"
#include "core/memory/memory_entry.h"
#include "core/memory/memory_range_commands.h"
#include "core/memory/port_commands.h"
#include "core/memory/transfer_commands.h"
#include "core/run/break_commands.h"
#include "core/run/go_command.h"
#include "core/run/run_commands.h"
#include "core/run/step_commands.h"
#include "core/stack/back_trace.h"
#include "core/syscall/system_call_command.h"
#include "core/program/emulator_init_commands.h"
#include "core/target/emulator_monitor.h"
#include "core/target/environment_commands.h"
#include "core/target/register_commands.h"
#include "core/trace/trace_display_command.h"
#include "debuginfo/evaluator/cmd_define.h"
#include "core/watch/cmd_evaluate.h"
#include "core/program/cmd_load.h"
#include "debuginfo/store/cmd_symbol_list.h"
#include "core/watch/cmd_inspect.h"
#include "core/watch/cmd_watch.h"
#include "core/watch/cmd_watch_delete.h"
#include "core/runtime/line_state.h"
#include "core/target/emulator_error.h"
#include "core/target/target_memory.h"
#include "core/runtime/parse.h"

const OpcodeHandler OpcodeHandlerTable[OpcodeCount] = {
    CmdAssemble,  // 0xA0
    CmdBreakPoint,  // 0xA1
    CmdPrompt,  // 0xA2
    CmdDump,  // 0xA3
    CmdSymbolList,  // 0xA4
    CmdSearch,  // 0xA5
    CmdFill,  // 0xA6
    CmdGo,  // 0xA7
    CmdCalculate,  // 0xA8
    CmdBackTrace,  // 0xA9
    CmdUnassemble,  // 0xAA
    CmdMove,  // 0xAB
    CmdPortIn,  // 0xAC
    CmdPortOut,  // 0xAD
    CmdExit,  // 0xAE
    CmdLoad,  // 0xAF
    CmdEnter,  // 0xB0
    CmdTrace,  // 0xB1
    CmdCompare,  // 0xB2
    CmdRegister,  // 0xB3
    CmdOption,  // 0xB4
    CmdHelp,  // 0xB5
    CommandError,  // 0xB6
    CommandError,  // 0xB7
    CommandError,  // 0xB8
    CmdEvaluate,  // 0xB9
    CmdInspect,  // 0xBA
    CmdVersion,  // 0xBB
    CommandError,  // 0xBC
    CommandError,  // 0xBD
    CommandError,  // 0xBE
    CmdReset,  // 0xBF
    CmdHardwareBreak,  // 0xC0
    CmdRealtimeMonitor,  // 0xC1
    CmdTraceDisplay,  // 0xC2
    CmdInit,  // 0xC3
    CommandError,  // 0xC4
    CmdQmv,  // 0xC5
    CmdRealtimeCount,  // 0xC6
    CmdNdpRegisters,  // 0xC7
    CmdUPush,  // 0xC8
    CmdUPop,  // 0xC9
    CmdUEnd,  // 0xCA
    CmdDefine,  // 0xCB
    CmdRadix,  // 0xCC
    CmdBreakSet,  // 0xCD
    CmdWrite,  // 0xCE
    CmdRead,  // 0xCF
    CmdMem,  // 0xD0
    CommandError,  // 0xD1
    CmdTime,  // 0xD2
    CmdView,  // 0xD3
    CommandError,  // 0xD4
    CmdStepOver,  // 0xD5
    CmdWatch,  // 0xD6
    CmdWatchDelete,  // 0xD7
    CmdStatus,  // 0xD8
    CommandError,  // 0xD9
    CommandError,  // 0xDA
    CmdTraceStop,  // 0xDB
    CmdTraceGo,  // 0xDC
    CmdCprRegisters,  // 0xDD
    CommandError,  // 0xDE
    CmdEscape,  // 0xDF
    CmdAlloc,  // 0xE0
    CmdMap,  // 0xE1
    CommandError,  // 0xE2
    CommandError,  // 0xE3
    CommandError,  // 0xE4
    CmdTraceMode,  // 0xE5
    CmdTrigger,  // 0xE6
    CmdSystemCall,  // 0xE7
    CommandError,  // 0xE8
    CmdEnvironment,  // 0xE9
    CmdNc,  // 0xEA
    CommandError,  // 0xEB
    CommandError,  // 0xEC
    CommandError,  // 0xED
    CommandError,  // 0xEE
    CommandError,  // 0xEF
    CommandError,  // 0xF0
    CommandError,  // 0xF1
    CommandError,  // 0xF2
    CommandError,  // 0xF3
    CommandError,  // 0xF4
    CommandError,  // 0xF5
    CommandError,  // 0xF6
    CommandError,  // 0xF7
    CommandError,  // 0xF8
    CommandError,  // 0xF9
    CommandError,  // 0xFA
    CommandError,  // 0xFB
    CommandError,  // 0xFC
    CommandError,  // 0xFD
    CommandError,  // 0xFE
    CommandError,  // 0xFF
};

namespace {
// Clears the handler's break code unless the handler left a run-control
// reason in it (a background go).
struct HandlerBreakCode {
  HandlerBreakCode() { CommandBreakCode = 1; }
  ~HandlerBreakCode() {
    if (CommandBreakCode == 1) CommandBreakCode = 0;
  }
};
}  // namespace

void DispatchOpcode(u8 opcode) {
  // A command never sees target bytes cached before it started (handlers
  // are also dispatched from other places than the executor).
  InvalidateTargetCache();
  if (CommandLine[0]) {
    if (opcode >= 0xA0) {
      HandlerBreakCode scope;
      OpcodeHandlerTable[opcode - 0xA0]();
    } else {
      CommandError();
    }
  }
  ClearEmulatorFault();
}
