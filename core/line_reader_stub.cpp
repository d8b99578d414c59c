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
  static char line[CommandLineSize];
  u32 length = 0;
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
      // A double-byte character goes as a whole.
      u32 last = 0, i = 0;
      while (i < length) {
        last = i;
        i += (IsLeadByte(static_cast<u8>(line[i])) && i + 1 < length) ? 2 : 1;
      }
      while (length > last) {
        --length;
        ConPutChar(8);
      }
      continue;
    }
    if (c >= 0x20 && length + 1 < CommandLineSize) {
      line[length++] = static_cast<char>(c);
      ConPutChar(c);
    }
  }
  line[length] = 0;
  HideCaret();
  for (u32 i = 0; i <= length; ++i) CommandLine[i] = line[i];
  ParsePointer = CommandLine;
}
