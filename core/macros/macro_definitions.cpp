// Macro definitions "{NAME" ... "}" and the block bodies that the loops and conditions run.
#include "core/macros/macro_definitions.h"

#include <cstring>

#include "core/runtime/abort_with_error.h"
#include "core/console/console_output.h"
#include "core/commands/execute_line.h"
#include "core/macros/macro_runner.h"
#include "core/macros/macro_store.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"

namespace {
// The definition being read: where its text started in the free area.
char* DefinitionStart = nullptr;

bool IsNameByte(u8 c) { return c > 32 && c < 0x80; }
bool IsBlankOrHigh(u8 c) { return c <= 32 || c >= 0x80; }

}  // namespace

bool LineOpensBlock(const char* line) {
  const char* p = SkipBlanksIn(line);
  if (p[0] == '{') return true;
  static const char* const openers[] = {"WHILE{", "DO{", "IF{", "}ELSEIF{", "FOR{", "}ELSE{", "REPEAT{"};
  for (const char* opener : openers)
    if (MatchPrefixLength(opener, p)) return true;
  return false;
}

int AskLine() {
  if (MacroNestingDepth() == 0 || MacroEcho == 1) {
    if (LastOutputChar != '\n') ConPutChar('\n');
    ConPutChar('?');
  }
  return ReadNextLine();
}

char* ReadBlockBody(char* destination) {
  char* const end = MacroStore.text + MacroStore.textSize;
  char* out = destination;
  int depth = 1;
  struct ReadingGuard {
    ReadingGuard() { ++BlockBodyReading; }
    ~ReadingGuard() { --BlockBodyReading; }
  } reading;
  for (;;) {
    if (!AskLine()) AbortWithError(10);  // "マクロ定義が正しく終了していません　｛　｝"
    SplitArguments();
    const char* line = SkipBlanksIn(LineBuffer);
    bool opens = LineOpensBlock(line);
    if (line[0] == '}' && !opens) {
      if (--depth == 0) break;
    } else if (opens && line[0] != '}') {
      ++depth;
    }
    u32 length = StrLength(LineBuffer);
    // The line, its CR and the body's final NUL must fit.
    if (static_cast<size_t>(end - out) < length + 2) AbortWithError(9);  // "マクロ バッファがいっぱいです"
    std::memcpy(out, LineBuffer, length);
    out += length;
    *out++ = '\r';
  }
  *out++ = 0;
  MacroStore.free = out;
  return destination;
}

void DefineMacro() {
  if (!MacroStore.text) AbortWithError(9);
  const u8* p = reinterpret_cast<const u8*>(Arguments[0]) + 1;  // behind '{'
  while (*p && IsBlankOrHigh(*p)) ++p;
  u32 length = 0;
  while (IsNameByte(p[length])) ++length;
  if (length == 0) {
    ErrorWord = 1;
    return;
  }
  // The name goes to the free area; it must leave room for a body.
  if (MacroTextRoom() < length + 3) AbortWithError(9);
  char* entry = MacroStore.free;
  for (u32 i = 0; i < length; ++i) entry[i] = UpperAscii(static_cast<char>(p[i]));
  entry[length] = 0;
  int index = FindMacroIndex(entry);
  if (index >= 0 && !IsUserMacroBody(MacroEntryBody(MacroStore.entries[index]))) {
    entry[0] = 0;
    AbortWithError(6);  // "マクロ名が内部コマンドと重複しています"
  }
  if (index < 0 && MacroStore.count + 1 >= MacroStore.capacity) {
    entry[0] = 0;
    AbortWithError(9);
  }
  DefinitionStart = entry;
  MacroStore.free = entry + length + 1;
  ReadBlockBody(entry + length + 1);
  // Complete: the entry takes its place (a replaced one's old text stays
  // unreachable until "KILL *").
  if (index >= 0)
    MacroStore.entries[index] = entry;
  else
    InsertMacroEntry(entry);
  DefinitionStart = nullptr;
}

bool UndoDefinitionInProgress() {
  if (!DefinitionStart) return false;
  if (DefinitionStart <= MacroStore.free) {
    std::memset(DefinitionStart, 0, static_cast<size_t>(MacroStore.free - DefinitionStart));
    MacroStore.free = DefinitionStart;
  }
  DefinitionStart = nullptr;
  return true;
}

void ForgetDefinitionInProgress() { DefinitionStart = nullptr; }
