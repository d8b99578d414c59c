/*
 * Lets one key decide whether a listing goes on: a key already waiting is used at once, otherwise
 * a prompt stays up until one arrives.
 */
#include "core/pause_prompt.h"

#include "core/console_output.h"
#include "core/core_messages.h"
#include "core/key_reader.h"
#include "core/screen_services.h"
#include "core/text_screen.h"

namespace {
constexpr int PromptWidth = 35;

// 3 is Ctrl+C, 27 is Esc.
bool StopsListing(u8 c) { return c == 3 || c == 27; }
}  // namespace

int PausePrompt() {
  if (u8 c = PollKey()) {
    ConPutChar('\n');
    return StopsListing(c) ? 1 : 0;
  }
  ConPutString(MessageString(25));  // "中断：＾Ｃキー，継続：その他のキー"
  PublishCaret(ConsoleScreenState.cursorColumn, ConsoleScreenState.cursorRow);
  u8 c = 0;
  while ((c = GetKey()) == 0) {
  }
  HideCaret();
  // Back to the prompt's start, blanks over it, and back again.
  for (int i = 0; i < PromptWidth; ++i) ConPutChar(8);
  for (int i = 0; i < PromptWidth; ++i) ConPutChar(' ');
  for (int i = 0; i < PromptWidth; ++i) ConPutChar(8);
  return StopsListing(c) ? 1 : 0;
}
