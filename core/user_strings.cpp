/*
 * Keeps numbered strings in fixed slots and, on request, copies one to CommandText and makes it
 * the pending input. Copies are cut to fit their buffer without splitting a double-byte character.
 */
#include "core/user_strings.h"

#include "core/front_end_protocol.h"
#include "core/key_reader.h"
#include "core/text_screen.h"

char UserStrings[UserStringCount][UserStringSize];

u32 CopyTextCut(char* out, u32 size, const char* text) {
  u32 n = 0;
  if (size == 0) return 0;
  while (text && text[n] && n + 1 < size) {
    u8 c = static_cast<u8>(text[n]);
    if (IsLeadByte(c)) {
      // With size 4 and two bytes copied, a pair would fill bytes 2 and 3 and leave no room for
      // the NUL, so the copy ends here.
      if (!text[n + 1] || n + 2 >= size) break;  // the pair would not fit
      out[n] = text[n];
      out[n + 1] = text[n + 1];
      n += 2;
      continue;
    }
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
  return n;
}

void SetUserString(int n, const char* text) {
  if (n < 0 || n >= UserStringCount) return;
  CopyTextCut(UserStrings[n], UserStringSize, text ? text : "");
}

void ClearUserStrings() {
  for (auto& s : UserStrings) s[0] = 0;
}

void TypeUserString(int n) {
  if (n < 0 || n >= UserStringCount || !UserStrings[n][0]) return;
  CopyTextCut(CommandText, sizeof CommandText, UserStrings[n]);
  PendingInputText = CommandText;
}
