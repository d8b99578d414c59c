// The command file that "<" opens.
#include "core/macros/command_file_input.h"
#include "core/runtime/input_calls.h"
#include "core/macros/macro_runner.h"
#include "core/runtime/abort_with_error.h"

#include <unistd.h>

#include "core/host/buffered_file_read.h"
#include "core/host/host_files.h"

namespace {
int CommandFileHandle = -1;
FileReadBuffer ReadAhead;
u8 PreviousChar = 0;
// The file's end came right after a line that no line end closed: that line
// has had its CR, and the next read closes the file.
bool EndReached = false;

int ReadRawByte() { return ReadBufferedByte(CommandFileHandle, &ReadAhead); }
}  // namespace

bool OpenCommandFile(const char* name) {
  CloseCommandFile();
  const i32 fd = OpenExistingFile(name, FileRead);
  if (fd < 0) return false;
  CommandFileHandle = fd;
  ClearReadBuffer(&ReadAhead);
  PreviousChar = 0;
  EndReached = false;
  return true;
}

void CloseCommandFile() {
  if (CommandFileHandle >= 0) close(CommandFileHandle);
  CommandFileHandle = -1;
  ClearReadBuffer(&ReadAhead);
  EndReached = false;
}

bool CommandFileIsOpen() { return CommandFileHandle >= 0; }

int NextCommandFileChar() {
  while (CommandFileHandle >= 0) {
    const int c = EndReached ? -1 : ReadRawByte();
    if (c < 0 || c == 0x1A) {
      // the last line runs like the others, with or without its line end
      if (!EndReached && PreviousChar != 0 && PreviousChar != '\n' && PreviousChar != '\r') {
        EndReached = true;
        return '\r';
      }
      CloseCommandFile();
      return -1;
    }
    u8 previous = PreviousChar;
    PreviousChar = static_cast<u8>(c);
    if (c == '\n') {
      if (previous == '\r') continue;  // CR LF is one CR
      return '\r';
    }
    return c;
  }
  return -1;
}

namespace {
// An abandoned command closes the command file and turns macro echo on; the
// layers below ask through CommandInput whether a command file is read.
void EchoMacrosOnAbort() { MacroEcho = 1; }
[[maybe_unused]] const bool kAbortMacroCleanupSet =
    (AbortCleanup.closeCommandFile = CloseCommandFile, AbortCleanup.echoMacros = EchoMacrosOnAbort,
     CommandInput.commandFileOpen = CommandFileIsOpen, true);
}  // namespace
