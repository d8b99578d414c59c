// KILL name: deletes a user macro; KILL *: every user macro.
#include "core/runtime/abort_point.h"
#include "core/runtime/abort_with_error.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/commands/execute_line.h"
#include "core/macros/macro_keywords.h"
#include "core/macros/macro_runner.h"
#include "core/macros/macro_store.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"

namespace {
void UpperCaseName(char* name, u32 size, const char* text) {
  u32 n = StrCopyBounded(name, size, SkipBlanksIn(text));
  for (u32 i = 0; i < n; ++i)
    if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 32);
}
}  // namespace

void KillMacro() {
  if (TextMacroDepth() > 0) AbortWithError(5);  // "マクロ内でのマクロ削除はできません"
  char name[LineBufferSize];
  UpperCaseName(name, sizeof name, Arguments[0]);
  if (!name[0]) {
    ConPutString(MessageString(2));  // "コマンドのフォーマットが不正です"
    return;
  }
  if (name[0] == '*' && !name[1]) {
    // The store starts afresh with the built-ins; the command loop reads
    // them again before the next keyboard line.
    ResetMacroStore();
    AbortToCommandLoop();
  }
  int index = FindMacroIndex(name);
  if (index < 0 || !IsUserMacroBody(MacroEntryBody(MacroStore.entries[index]))) {
    ConPutChar('\n');
    ConPutString(name);
    ConPutString(MessageString(66));  // " は登録されていません"
    return;
  }
  // Inside a block, frames may point into the text: the text stays where it
  // is (unreachable until "KILL *") and only the entry goes.
  RemoveMacroEntry(static_cast<u32>(index), MacroNestingDepth() == 0);
}
