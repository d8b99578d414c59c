#include "core/paged_newline.h"

#include "core/console_output.h"
#include "core/core_messages.h"
#include "core/front_end_protocol.h"
#include "core/screen_services.h"
#include "core/text_screen.h"
#include "core/user_break.h"

i16 PagingLineCount = 0;
i16 PagingStopFlag = 0;

namespace {
constexpr int kMsgPausePrompt = 25;
constexpr int kPromptCells = 35;

bool IsStopKey(u8 c) { return c == 3 || c == 27; }

// The continue prompt at a full screen: a key already waiting decides after
// a newline; otherwise the prompt waits for a key and is erased. Ctrl+C and
// Esc stop (1).
int AskToContinue() {
  if (PollKey()) {
    u8 c = KeyEvent.character;
    ConPutChar('\n');
    return IsStopKey(c) ? 1 : 0;
  }
  ConPutChar('\n');
  ConPutString(MessageString(kMsgPausePrompt));
  u8 c = 0;
  for (;;) {
    PublishCaret(ConsoleScreenState.cursorColumn, ConsoleScreenState.cursorRow);
    if (WaitGuiInput(WaitForKey) && KeyEvent.character) {
      c = KeyEvent.character;
      break;
    }
  }
  HideCaret();
  for (int i = 0; i < kPromptCells; ++i) ConPutString("\b \b");
  // The newline in front of the prompt stands for the listing's newline.
  return IsStopKey(c) ? 1 : 0;
}

void CountedNewLine() {
  ConPutChar('\n');
  PagingStopFlag = 0;
  if (PagingLineCount > 0 && PagingLineCount < 32767) ++PagingLineCount;
}
}  // namespace

int NewLinePaged() {
  if (OutputLogHandle || PagingLineCount == 0) {
    if (CheckUserBreak()) {
      LastOutputChar = '\n';
      return 1;
    }
    CountedNewLine();
    return 0;
  }
  int page = ConsoleScreenState.regionBottom - ConsoleScreenState.regionTop - 1;
  if (page > 0 && PagingLineCount % page == 0) {
    if (PagingStopFlag) return 1;
    if (AskToContinue()) {
      PagingStopFlag = 1;
      LastOutputChar = '\n';
      return 1;
    }
    PagingStopFlag = 0;
    if (PagingLineCount < 32767) ++PagingLineCount;
    return 0;
  }
  if (CheckUserBreak()) {
    LastOutputChar = '\n';
    return 1;
  }
  CountedNewLine();
  return 0;
}
