// The command prompt: its character and how it is printed.
#include "core/console/prompt.h"

#include "core/console/console_output.h"
#include "core/console/text_screen.h"

u16 PromptChar = '>';

void PrintPrompt() {
  if (LastOutputChar != '\n') ConPutChar('\n');
  ConsoleGotoXY(0, ScreenRows - 1);
  ConPutChar(static_cast<u8>(PromptChar));
}
