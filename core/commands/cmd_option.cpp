// OPTION: whether symbol names compare with regard to letter case.
#include "core/commands/small_commands.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/global_symbols.h"

namespace {
struct OptionKeyword {
  const char* word;
  u16 caseSensitive;
};
constexpr OptionKeyword kKeywords[] = {{"ON", 1}, {"OFF", 0}};

// The keyword at text, ending at a blank, a ',' or the end; its length, or 0.
u32 MatchOptionWord(const char* text, const char* word) {
  u32 n = 0;
  while (word[n] && UpperAscii(text[n]) == word[n]) ++n;
  if (word[n]) return 0;
  const char after = text[n];
  return after == 0 || after == ' ' || after == '\t' || after == ',' ? n : 0;
}
}  // namespace

// OPTION ON|OFF[,]: ON names compare with regard to case, OFF without; a
// ',' in the keyword's place keeps the setting; what follows the keyword
// and one ',' is not looked at.
void CmdOption() {
  const char* p = SkipBlanks();
  if (*p == ',') return;
  for (const OptionKeyword& k : kKeywords) {
    if (MatchOptionWord(p, k.word)) {
      CaseSensitiveNames = k.caseSensitive;
      return;
    }
  }
  ReportError(kMsgBadData);
}
