// The emulator library's result codes as the core sees them.
#include "core/target/emulator_error.h"

#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "platform/emulator/zyn4w32.h"

u16 EmulatorFaulty = 0;

namespace {
// Shows the text as the status. SetCoreStatus takes the pending flag as "no
// beep" and clears it; the flag is set again afterwards so that the front
// end still sees it until it has shown the text.
void PostEmulatorStatus() {
  EmulatorErrorPending = 1;
  SetCoreStatus(0x1000, StatusRaw);
  EmulatorErrorPending = 1;
}

void NoteFaulty(u32 code) {
  if (code == EmuCodeNoResponse || code == EmuCodeHardware) EmulatorFaulty = 1;
}
}  // namespace

void FetchEmulatorErrorText(u32 code) {
  EmulatorErrorText[0] = 0;
  RunOutsideCall([&] {
    return ZynGetErrorString(EmulatorHandle, static_cast<int32_t>(code), EmulatorErrorText,
                             static_cast<int32_t>(EmulatorErrorTextSize));
  });
  EmulatorErrorText[EmulatorErrorTextSize - 1] = 0;
}

u32 ReportEmulatorError(u32 code) {
  if (code == 0) {
    EmulatorFaulty = 0;
    return 0;
  }
  FetchEmulatorErrorText(code);
  NoteFaulty(code);
  if (code == EmuCodeWarning)
    ErrorWord = 0;
  else
    ErrorWord = static_cast<i16>(code);
  PostEmulatorStatus();
  return code;
}

u32 ReportEmulatorMemoryError(u32 code) {
  if (code == 0) {
    EmulatorFaulty = 0;
    return 0;
  }
  FetchEmulatorErrorText(code);
  MemoryFault = -1;
  NoteFaulty(code);
  PostEmulatorStatus();
  return code;
}

const char* FaultyValueMarks(int digits) {
  static const char kMarks[] = "????????";
  if (digits < 0) digits = 0;
  if (digits > 8) digits = 8;
  return kMarks + (8 - digits);
}

// The command dispatcher clears the faulty state after each command.
void ClearEmulatorFault() { EmulatorFaulty = 0; }
