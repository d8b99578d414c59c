// What a stop shows: the PC's place in the code area, the registers and the
// instruction at the PC in the command area, and the stop message as the
// core's status.
#include "core/run/break_table.h"
#include "core/runtime/code_view_state.h"
#include "core/codeview/listing_commands.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/v850/disasm_symbols.h"
#include "core/v850/disassembler.h"
#include "core/target/emulator_error.h"
#include "core/target/environment_commands.h"
#include "core/codeview/pc_location.h"
#include "core/console/format_text.h"
#include "core/run/go_step.h"
#include "core/target/register_commands.h"
#include "core/target/register_file.h"
#include "core/run/run_control.h"
#include "core/console/screen_services.h"
#include "core/runtime/string_helpers.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/abort_point.h"
#include "core/runtime/startup_options.h"
#include "core/stack/frame_walker.h"

namespace {
void PrintInstructionAtPc() {
  const u32 pc = ProgramCounter;
  ConPutChar('\n');
  char name[128];
  if (DisasmLookups.codeSymbol && DisasmLookups.codeSymbol(pc, pc, name, sizeof name)) {
    ConPutString(name);
    ConPutChar(':');
  }
  ConPutChar('\t');
  // Memory that cannot be read shows "???" as in the listings: the
  // instruction shown at a stop is never made up from a failed read.
  char text[kDisassemblyTextSize];
  const i16 savedFault = MemoryFault;
  DisassembleAt(pc, text, sizeof text);
  MemoryFault = savedFault;
  ConPutString(text);
}
// "\nname(arguments)" when the PC is a function's first instruction.
bool ShowFunctionEntry() {
  bool shown = false;
  const i16 savedFault = MemoryFault;
  RunAbortBracket([&] {
    BeginWalk();
    shown = WalkFrame(3) != 0;
  });
  MemoryFault = savedFault;
  return shown;
}
}  // namespace

void ShowStopPosition(int flags) {
  if (!(flags & 1)) StepCallDepth = 0x1000;
  CodeViewAddress = ProgramCounter & ~1u;
  ShowPcLocation();
  RequestRefresh();  // every data window shows the stop
  if (!(flags & 0x80)) {
    DumpRegisters();
    // On a function's first instruction the walker names the function
    // with its arguments; elsewhere the instruction at the PC is shown.
    if (ObjectKind == 16 || !ShowFunctionEntry()) PrintInstructionAtPc();
  }
  if (flags == 0) ShowClockCount(0);
}

void PrintStopMessage(int clear) {
  char text[EmulatorErrorTextSize + 64];
  text[0] = 0;
  if (HitBreakNumber > 0 && HitBreakNumber <= BreakCount && ConsoleOutputOn)
    FormatText(text, sizeof text, "%s%d", MessageString(kMsgBreakNumber), HitBreakNumber);
  if (StopCausePending) {
    StrCopyBounded(text, sizeof text, EmulatorErrorText);
    StopCausePending = 0;
  }
  if (text[0]) {
    SetCoreStatus(0, StatusTextWait, text);
    StatusRefreshPending = 1;
  }
  // A key's run forgets a break point that has no command; one with a
  // command keeps it, so that the command runs as after a typed command.
  if (clear && !HitBreakCommandPending()) HitBreakNumber = 0;
}
