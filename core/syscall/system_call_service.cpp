// The service of a stop at the system-call entry: function code R1 AND
// 0xFF (R1 AND 0xFF00 = 0xFE00 marks a call), argument or parameter block
// in R2, result back into R2.
#include "core/syscall/system_call_service.h"
#include "core/runtime/key_state.h"

#include "core/console/console_output.h"
#include "core/runtime/input_calls.h"
#include "core/runtime/parse.h"
#include "core/run/break_table.h"
#include "core/run/run_control.h"
#include "core/syscall/system_call_files.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_file.h"

namespace {
constexpr u32 kCallMarkMask = 0xFF00;
constexpr u32 kCallMark = 0xFE00;
constexpr u8 kEscape = 27;

void PutConsoleChar() { ConPutChar(static_cast<u8>(RegisterFile.r[2] & 0xFF)); }

void ReadKeyNoWait() {
  const u8 c = CommandInput.takePolledKey();
  // ESC stays the run's stop request.
  if (c == kEscape) EscLatch = 1;
  RegisterFile.r[2] = c;
}

void PutConsoleText() {
  char text[SystemCallBufferSize];
  ReadTargetText(RegisterFile.r[2], text, sizeof text);  // an unterminated text prints what was read
  for (const char* p = text; *p; ++p) {
    ConPutChar(static_cast<u8>(*p));
    if (*p == '\r') ConPutChar('\n');
  }
}

// Functions 3 to 8 on the three parameter words at R2.
void HostFileFunction(u32 code) {
  u32 words[3] = {0, 0, 0};
  i32 result = -1;
  if (EmuReadBlockUntilFault(words, RegisterFile.r[2], sizeof words) == sizeof words) {
    switch (code) {
      case 3: result = SystemCallCreate(words[0], words[1]); break;
      case 4: result = SystemCallOpen(words[0], words[1], words[2]); break;
      case 5: result = SystemCallClose(words[0]); break;
      case 6: result = SystemCallRead(words[0], words[1], words[2]); break;
      case 7: result = SystemCallWrite(words[0], words[1], words[2]); break;
      case 8: result = SystemCallSeek(words[0], words[1], words[2]); break;
      default: break;
    }
  }
  RegisterFile.r[2] = static_cast<u32>(result);
}
}  // namespace

int SystemCallService() {
  if (SystemCallEntry == 0 || (RegisterFile.r[1] & kCallMarkMask) != kCallMark || ProgramCounter != SystemCallEntry)
    return 0;
  const u32 code = RegisterFile.r[1] & 0xFF;
  switch (code) {
    case 0: PutConsoleChar(); break;
    case 1: ReadKeyNoWait(); break;
    case 2: PutConsoleText(); break;
    case 3: case 4: case 5: case 6: case 7: case 8: HostFileFunction(code); break;
    default: break;
  }
  if (FindBreakRow(SystemCallEntry, true) >= 0) {
    EmuBreak();
    return 0;  // the user's break point at the entry: the stop stands
  }
  return ExecutionMode == 2 ? 0 : 1;
}
