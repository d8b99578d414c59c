// The user strings of the function keys 11 to 20.
#include "core/keys/user_strings.h"

#include "core/runtime/front_end_protocol.h"
#include "core/runtime/pending_input.h"
#include "core/runtime/string_helpers.h"

// Ten fixed slots, where a leading NUL marks a string as unset; typing one goes through the shared
// CommandText buffer.
char UserStrings[UserStringCount][UserStringSize];

void SetUserString(int n, const char* text) {
  if (n < 0 || n >= UserStringCount) return;
  CopyTextCut(UserStrings[n], UserStringSize, text ? text : "");
}

void ClearUserStrings() {
  for (auto& s : UserStrings) s[0] = 0;
}

void TypeUserString(int n) {
  if (n < 0 || n >= UserStringCount || !UserStrings[n][0]) return;
  // Pending input points at this copy, so setting or clearing the slot afterwards leaves the
  // pending text intact.
  CopyTextCut(CommandText, sizeof CommandText, UserStrings[n]);
  PendingInputText = CommandText;
}
