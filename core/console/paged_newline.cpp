// Paged listings.
#include "core/console/paged_newline.h"

#include "core/console/console_output.h"
#include "core/runtime/input_calls.h"
#include "core/runtime/parse.h"
#include "core/console/pause_prompt.h"
#include "core/console/text_screen.h"

i16 PagingLineCount = 0;
i16 PagingStopFlag = 0;

int NewLinePaged() {
  if (OutputLogHandle || PagingLineCount == 0) {
    // No pauses (a log takes the whole listing, or paging is off): only a
    // break key stops it. Under a log the lines are still counted: the
    // listing tells by the count whether it found anything.
    u8 c = CommandInput.takePolledKey();
    if (c == 3 || c == 27) return 1;
    ConPutChar('\n');
    PagingStopFlag = 0;
    if (PagingLineCount > 0 && PagingLineCount < 0x7FFF) ++PagingLineCount;
    return 0;
  }
  int page = ConsoleScreenState.regionBottom - ConsoleScreenState.regionTop - 1;
  if (page < 1) page = 1;
  if (PagingLineCount % page == 0) {
    if (PagingStopFlag) return 1;
    if (PausePrompt()) {
      PagingStopFlag = 1;
      ConPutChar('\n');
      return 1;
    }
  }
  ConPutChar('\n');
  PagingStopFlag = 0;
  if (PagingLineCount < 0x7FFF) ++PagingLineCount;
  return 0;
}
