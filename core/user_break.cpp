/*
 * Reports Ctrl+C, Esc or a pending break request, which is used up.
 */
#include "core/user_break.h"

u16 UserBreakPending = 0;

int CheckUserBreak() {
  u8 c = PollKey();
  if (c == 3 || c == 27) return 1;
  if (UserBreakPending) {
    UserBreakPending = 0;
    return 1;
  }
  return 0;
}
