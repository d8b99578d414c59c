// Checks whether the user asked a busy command to stop.
#include "core/console/user_break.h"

#include "core/runtime/input_calls.h"

u16 UserBreakPending = 0;

int CheckUserBreak() {
  // The key is taken: a break that stopped one command does not stop the
  // next one too.
  u8 c = CommandInput.takePolledKey();
  if (c == 3 || c == 27) return 1;
  if (UserBreakPending) {
    UserBreakPending = 0;
    return 1;
  }
  return 0;
}
