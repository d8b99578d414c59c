// Raw monitor commands.
#include "core/target/emulator_monitor.h"

#include "core/runtime/input_calls.h"
#include "core/console/console_output.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"

namespace {
constexpr u8 kMonitorPrefix = 0xFC;

// Sends 0xFC and the text; prints the reply that follows the prefix: the
// reply says what happened. A call that failed without replying (no
// connection) would leave the command itself there; its error text is
// reported instead of echoing the command as if it were the reply.
void SendMonitorLine(const char* text) {
  EmulatorCommandBuffer[0] = static_cast<char>(kMonitorPrefix);
  StrCopyBounded(EmulatorCommandBuffer + 1, EmulatorCommandBufferSize - 1, text);
  u32 code = SendEmulatorCommand();
  if (code && StrCompare(EmulatorCommandBuffer + 1, text) == 0) {
    FetchEmulatorErrorText(code);
    ConPutString(EmulatorErrorText);
    ErrorWord = 1;
    return;
  }
  ConPutString(EmulatorCommandBuffer + 1);
}
}  // namespace

void PassEmulatorCommand(const char* text) {
  ConPutChar('\n');
  if (*text == '&') ++text;
  text = SkipBlanksIn(text);
  if (*text) {
    SendMonitorLine(text);
    return;
  }
  u16 savedFocus = CodeViewFocus;
  CodeViewFocus = 0;
  for (;;) {
    ConPutChar('#');
    CommandInput.readCommandLine();
    if (CommandLine[0] == '&') break;
    ConPutChar('\n');
    SendMonitorLine(CommandLine);
    ConPutChar('\n');
  }
  CodeViewFocus = savedFocus;
}

void CmdNc() {
  char line[CommandLineSize];
  StrCopyBounded(line, sizeof line, "&nc");
  StrAppendBounded(line, sizeof line, ParsePointer ? ParsePointer : "");
  PassEmulatorCommand(line);
}
