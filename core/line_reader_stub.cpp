// Stand-in for the macro store's line source: until it exists every line
// is a keyboard line from the line editor.
#include "core/command_stub.h"
#include "core/console_output.h"
#include "core/execute_line.h"
#include "core/line_editor.h"
#include "core/parse.h"
#include "core/startup.h"
#include "core/string_helpers.h"
#include "core/text_screen.h"

void ReadCommandLine() {
  if (!ConsoleOutputOn) {  // the first keyboard line: output comes on
    ConsoleOutputOn = 1;
    if (ConsoleScreenState.cursorColumn != 0) ConPutChar('\n');
    ConsoleGotoXY(0, ScreenRows - 1);
    ConPutChar(static_cast<u8>(PromptChar));
  }
  static char line[EditLineSize];
  ReadKeyboardLine(line);
  StrCopyBounded(CommandLine, CommandLineSize, line);
  StrCopyBounded(LineBuffer, LineBufferSize, line);
  ParsePointer = CommandLine;
}
