// MLIST: the user macros' names, one macro's body, or all of them written
// to a file as a command file that defines them again.
#include <cstring>

#include "core/runtime/abort_with_error.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/commands/execute_line.h"
#include "core/host/host_files.h"
#include "core/host/replacement_file.h"
#include "core/macros/macro_keywords.h"
#include "core/macros/macro_store.h"
#include "core/console/paged_newline.h"
#include "core/runtime/file_name_operand.h"
#include "core/runtime/line_state.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"

namespace {
bool IsUserEntry(u32 i) { return IsUserMacroBody(MacroEntryBody(MacroStore.entries[i])); }

// Prints text up to CR or its end; returns the character after the line.
const char* PrintBodyLine(const char* text) {
  while (*text && *text != '\r') ConPutChar(static_cast<u8>(*text++));
  return *text == '\r' ? text + 1 : text;
}

void ListNames() {
  PagingLineCount = 1;
  PagingStopFlag = 0;
  for (u32 i = MacroStore.count; i-- > 0;) {  // ascending name order
    if (!IsUserEntry(i)) continue;
    if (NewLinePaged()) break;
    ConPutString(MacroStore.entries[i]);
  }
  PagingLineCount = 0;
}

void ShowBody(const char* name) {
  int index = FindMacroIndex(name);
  if (index < 0 || !IsUserEntry(static_cast<u32>(index))) {
    ConPutChar('\n');
    ConPutString(name);
    ConPutString(MessageString(66));  // " は登録されていません"
    return;
  }
  PagingLineCount = 1;
  PagingStopFlag = 0;
  const char* text = MacroEntryBody(MacroStore.entries[index]);
  while (*text) {
    if (NewLinePaged()) break;
    text = PrintBodyLine(text);
  }
  PagingLineCount = 0;
}

// The command file is written beside the named one and replaces it only
// when it is whole; a full disk leaves the old file as it was.
struct ListFile {
  ReplacementFile file;
  void Write(const char* text, u32 n) {
    if (WriteFileBytes(file.handle, text, n) != static_cast<i32>(n)) {
      DiscardReplacementFile(&file);
      AbortWithError(40);  // "ディスクがいっぱいです"
    }
  }
  void Line(const char* text, u32 n) {
    Write(text, n);
    Write("\r\n", 2);
  }
  void Line(const char* text) { Line(text, StrLength(text)); }
};

void WriteMacroFile(const char* name) {
  static ListFile f;
  if (!CreateReplacementFile(&f.file, name)) AbortWithError(39);  // "ファイルがクリエートできません"
  char header[LineBufferSize + 16];
  StrCopyBounded(header, sizeof header, "* loading ");
  StrAppendBounded(header, sizeof header, name);
  f.Line(header);
  f.Line("nlist");
  for (u32 i = MacroStore.count; i-- > 0;) {
    if (!IsUserEntry(i)) continue;
    f.Write("{", 1);
    f.Line(MacroStore.entries[i]);
    const char* text = MacroEntryBody(MacroStore.entries[i]);
    while (*text) {
      const char* end = text;
      while (*end && *end != '\r') ++end;
      f.Line(text, static_cast<u32>(end - text));
      text = *end ? end + 1 : end;
    }
    f.Line("}");
  }
  f.Line("list");
  f.Line("* load end");
  if (!CommitReplacementFile(&f.file)) AbortWithError(40);
}
}  // namespace

void ListMacros() {
  const char* operand = SkipBlanksIn(Arguments[0]);
  if (!*operand) {
    ListNames();
    return;
  }
  if (*operand == '>') {
    char file[LineBufferSize];
    // text behind a quoted name: the format error, as > and WR give it
    if (!ParseFileNameArguments(operand + 1, file, sizeof file)) AbortWithError(kMsgBadFormat);
    if (!file[0]) {
      ErrorWord = 1;
      return;
    }
    WriteMacroFile(file);
    return;
  }
  char name[LineBufferSize];
  u32 n = StrCopyBounded(name, sizeof name, operand);
  for (u32 i = 0; i < n; ++i)
    if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 32);
  ShowBody(name);
}
