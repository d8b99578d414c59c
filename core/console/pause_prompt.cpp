// The listing pause.
#include "core/console/pause_prompt.h"

#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/input_calls.h"
#include "core/runtime/parse.h"
#include "core/console/screen_services.h"
#include "core/runtime/string_helpers.h"
#include "core/console/text_screen.h"

namespace {
bool StopsListing(u8 c) { return c == 3 || c == 27; }
}  // namespace

int PausePrompt() {
  if (u8 c = CommandInput.takePolledKey()) {
    ConPutChar('\n');
    return StopsListing(c) ? 1 : 0;
  }
  const char* prompt = MessageString(25);  // "中断：＾Ｃキー，継続：その他のキー"
  ConPutString(prompt);
  PublishCaret(ConsoleScreenState.cursorColumn, ConsoleScreenState.cursorRow);
  u8 c = 0;
  while ((c = CommandInput.getKey()) == 0) {
  }
  HideCaret();
  // Erased cell by cell: exactly the prompt's width, not a cell of the
  // listing before it.
  u32 width = StrLength(prompt);
  for (u32 i = 0; i < width; ++i) ConPutChar(8);
  for (u32 i = 0; i < width; ++i) ConPutChar(' ');
  for (u32 i = 0; i < width; ++i) ConPutChar(8);
  return StopsListing(c) ? 1 : 0;
}
