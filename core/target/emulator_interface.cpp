// The emulator connection: open, initialise, reset, close, the
// identification and the monitor-command buffer.
#include "core/target/emulator_interface.h"

#include "core/console/banner.h"
#include "core/console/console_output.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/host/host_interface.h"
#include "core/target/interface_option.h"
#include "core/runtime/parse.h"
#include "core/target/register_file.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"

u32 EmulatorHandle = 0;
char EmulatorIdentText[EmulatorIdentTextSize];
char EmulatorCommandBuffer[EmulatorCommandBufferSize];
u32 TargetExecuting = 0;
u32 TargetChangeCount = 0;
u32 ClockCount = 0;

namespace {
constexpr char kExitNote[] = "\nExit KESTRAM";
constexpr u16 kDefaultTraceDelay = 0x4000;

// The library's text for a failed open or initialisation, with the note
// that the program ends, in a box; the text always fits with its note.
void ShowOpenFailure(const char* text) {
  char box[EmulatorErrorTextSize + sizeof kExitNote];
  StrCopyBounded(box, sizeof box, text);
  StrAppendBounded(box, sizeof box, kExitNote);
  ShowHostMessageBox(box, "KESTRAM ERROR", HostBoxOk);
}

// The identification: the reply up to its first byte below 0x20 or at or
// above 0x80, bounded by the text's size.
void TakeIdentification() {
  u32 n = 0;
  while (n + 1 < EmulatorIdentTextSize && n < EmulatorCommandBufferSize) {
    u8 c = static_cast<u8>(EmulatorCommandBuffer[n]);
    if (c < 0x20 || c >= 0x80) break;
    EmulatorIdentText[n] = static_cast<char>(c);
    ++n;
  }
  EmulatorIdentText[n] = 0;
}
}  // namespace

bool EmulatorConnected() { return EmulatorHandle != 0; }

int OpenEmulator() {
  ZynOpenBlock block{};
  block.version = 1;
  ParseInterfaceOption();
  RunOutsideCall([] { return ZynSetIFNo(EmulatorInterfaceNumber); });
  u32 handle = RunOutsideCall([&] { return ZynOpen(&block); });
  if (handle == 0) {
    char text[EmulatorErrorTextSize];
    text[0] = 0;
    RunOutsideCall([&] { return ZynGetErrorString(0, block.error_code, text, 100); });
    text[sizeof text - 1] = 0;
    ShowOpenFailure(text);
    return 1;
  }
  EmulatorHandle = handle;
  ++TargetChangeCount;
  u32 code = RunOutsideCall([] { return ZynInit(EmulatorHandle); });
  ErrorWord = static_cast<i16>(code);
  if (code != 0) {
    FetchEmulatorErrorText(code);
    ShowOpenFailure(EmulatorErrorText);
    return 1;
  }
  EmulatorCommandBuffer[0] = '\r';
  EmulatorCommandBuffer[1] = 0;
  SendEmulatorCommand();
  TakeIdentification();
  EmulatorIdText = EmulatorIdentText;
  return 0;
}

void InitEmulatorState(int first) {
  (void)first;  // the trace cache is allocated by the trace display
  TargetExecuting = 0;
  ++TargetChangeCount;
  u32 code = RunOutsideCall([] { return ZynInit(EmulatorHandle); });
  if (ReportEmulatorError(code)) return;
  ReadAllRegisters();
  EmuTrace(0);
  EmuSetTraceModeRecord(kDefaultTraceDelay, 0);
}

void ResetEmulator() {
  ++TargetChangeCount;
  ReportEmulatorError(RunOutsideCall([] { return ZynReset(EmulatorHandle); }));
}

void CloseEmulator() {
  if (!EmulatorHandle) return;
  RunOutsideCall([] { return ZynClose(EmulatorHandle); });
  EmulatorHandle = 0;
  TargetExecuting = 0;
  EmulatorIdentText[0] = 0;
}

void PrintEmulatorIdent() {
  ConPutString(EmulatorIdentText);
  ConPutChar('\n');
}

u32 SendEmulatorCommand() {
  ++TargetChangeCount;  // a monitor command may change anything
  EmulatorCommandBuffer[EmulatorCommandBufferSize - 1] = 0;
  u32 code = RunOutsideCall([] { return ZynCommand(EmulatorHandle, EmulatorCommandBuffer, 1); });
  // The reply is used as text: it ends inside the buffer whatever came back.
  EmulatorCommandBuffer[EmulatorCommandBufferSize - 1] = 0;
  return code;
}
