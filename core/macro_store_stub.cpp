// Stand-in macro store until the macro language exists: it holds the
// built-in definitions only (no user macros), runs text macros line by line
// with %0 to %9, and knows the keywords that need no macro state: the
// comment, LIST, NLIST, BEL, SALL and LALL. Every other keyword, a macro
// definition and a block end leave ErrorWord set.
#include <algorithm>
#include <cstring>

#include "core/abort_with_error.h"
#include "core/builtin_table.h"
#include "core/console_output.h"
#include "core/execute_line.h"
#include "core/host_interface.h"
#include "core/macro_store.h"
#include "core/parse.h"
#include "core/string_helpers.h"

namespace {
constexpr u32 EntrySize = 24;  // "NAME\0BODY\0" of the longest built-in
char EntryTexts[BuiltinCommandCount][EntrySize];
const char* Entries[BuiltinCommandCount];
u32 EntryCount = 0;
u8 NestingDepth = 0;

void LoadBuiltins() {
  EntryCount = 0;
  for (u32 i = 0; BuiltinCommandTable[i][0] && i < BuiltinCommandCount; ++i) {
    const char* text = BuiltinCommandTable[i] + 1;  // behind "{"
    const char* cr = std::strchr(text, '\r');
    const char* end = std::strrchr(text, '\r');
    if (!cr || end == cr) continue;
    char* entry = EntryTexts[EntryCount];
    u32 nameLength = static_cast<u32>(cr - text);
    u32 bodyLength = static_cast<u32>(end - cr - 1);
    if (nameLength + bodyLength + 2 > EntrySize) continue;
    std::memcpy(entry, text, nameLength);
    entry[nameLength] = 0;
    std::memcpy(entry + nameLength + 1, cr + 1, bodyLength);
    entry[nameLength + 1 + bodyLength] = 0;
    Entries[EntryCount++] = entry;
  }
  // Descending name order, bytes compared unsigned: "DB" comes before "D".
  std::sort(Entries, Entries + EntryCount, [](const char* a, const char* b) { return StrCompareUnsigned(a, b) > 0; });
}

struct MacroDepthScope {
  MacroDepthScope() { ++NestingDepth; }
  ~MacroDepthScope() { --NestingDepth; }
};

// Copies the line at text (up to CR) into LineBuffer with %0 to %9
// replaced; returns the start of the next line, or null at the end.
const char* SubstituteLine(const char* text, char* const* arguments) {
  if (!*text) return nullptr;
  u32 n = 0;
  auto put = [&](char c) {
    if (n + 1 < LineBufferSize) LineBuffer[n++] = c;
  };
  while (*text && *text != '\r') {
    char c = *text++;
    if (c != '%' || !*text) {
      put(c);
      continue;
    }
    char d = *text++;
    if (d >= '0' && d <= '9') {
      const char* a = arguments[d - '0'];
      if (!a) continue;
      u32 length = StrLength(a);
      if (a[0] == '[' && length >= 2) {
        for (u32 i = 1; i + 1 < length; ++i) put(a[i]);
      } else {
        for (u32 i = 0; i < length; ++i) put(a[i]);
      }
    } else {
      put(d);
    }
  }
  LineBuffer[n] = 0;
  return *text == '\r' ? text + 1 : text;
}
}  // namespace

const char* FindMacroByPrefix(const char* text) {
  if (!EntryCount) LoadBuiltins();
  for (u32 i = 0; i < EntryCount; ++i)
    if (MatchPrefixLength(Entries[i], text)) return Entries[i];
  return nullptr;
}

const char* MacroEntryBody(const char* entry) { return entry + StrLength(entry) + 1; }

u8 MacroNestingDepth() { return NestingDepth; }

void DefineMacro() { CommandError(); }

void CloseMacroBlock() { ErrorWord = 1; }  // no IF block is ever open here

void RunKeyword(u8 code) {
  switch (code) {
    case KeywordComment: break;
    case KeywordOutputOn: ConsoleOutputOn = 1; break;
    case KeywordOutputOff: ConsoleOutputOn = 0; break;
    case KeywordBell: HostBeep(); break;
    case KeywordEchoOff:
    case KeywordEchoOn: break;
    default: ErrorWord = 1; break;
  }
}

void RunMacro(const char* body) {
  // The frame: copies of the arguments, argument 0 without leading blanks.
  char texts[LineBufferSize + MaxArguments];
  char* frame[10] = {};
  char* out = texts;
  for (u32 i = 0; i < ArgumentCount && i < 10 && out < texts + sizeof texts; ++i) {
    const char* a = i == 0 ? SkipBlanksIn(Arguments[0]) : Arguments[i];
    frame[i] = out;
    out += StrCopyBounded(out, static_cast<u32>(texts + sizeof texts - out), a) + 1;
  }
  if (NestingDepth >= 15) AbortWithError(11);  // "マクロが１６レベル以上入れ子になっています"
  MacroDepthScope depth;
  const char* next = body;
  while ((next = SubstituteLine(next, frame)) != nullptr) ExecuteLine();
}
