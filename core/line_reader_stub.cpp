// Stand-in keyboard line reader: characters until Enter, BS erases.
#include "core/console_output.h"
#include "core/command_stub.h"
#include "core/front_end_protocol.h"
#include "core/parse.h"
#include "core/screen_services.h"
#include "core/startup.h"
#include "core/text_screen.h"

void ReadCommandLine() {
  if (!ConsoleOutputOn) {  // the first keyboard line: output comes on
    ConsoleOutputOn = 1;
    if (ConsoleScreenState.cursorColumn != 0) ConPutChar('\n');
    ConsoleGotoXY(0, ScreenRows - 1);
    ConPutChar(static_cast<u8>(PromptChar));
  }
  u32 length = 0;
  CommandLine[0] = 0;
  ParsePointer = CommandLine;
  for (;;) {
    PublishCaret(ConsoleScreenState.cursorColumn, ConsoleScreenState.cursorRow);
    if (!WaitGuiInput(WaitForKey)) continue;
    if (KeySlots.keyCode >= 0x100) {
      RunConsoleRequest();
      continue;
    }
    u8 c = KeyEvent.character;
    if (c == 13) break;
    if (c == 8) {
      if (length > 0) {
        --length;
        ConPutChar(8);
      }
      continue;
    }
    if (c >= 0x20 && length + 1 < CommandLineSize) {
      CommandLine[length++] = static_cast<char>(c);
      ConPutChar(c);
    }
  }
  CommandLine[length] = 0;
  HideCaret();
}
