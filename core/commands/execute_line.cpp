// The line executor.
#include "core/commands/execute_line.h"

#include "core/runtime/abort_with_error.h"
#include "core/commands/builtin_table.h"
#include "core/runtime/core_messages.h"
#include "core/commands/dispatch_opcode.h"
#include "core/commands/line_scoped_state.h"
#include "core/run/run_control.h"
#include "core/runtime/pending_input.h"
#include "core/target/emulator_monitor.h"
#include "core/target/register_commands.h"
#include "core/target/target_memory.h"
#include "core/run/target_suspend.h"
#include "debuginfo/store/debug_info_store.h"
#include "core/macros/macro_definitions.h"
#include "core/macros/macro_keywords.h"
#include "core/macros/macro_runner.h"
#include "core/macros/macro_store.h"
#include "core/runtime/parse.h"
#include "core/stack/frame_walker.h"
#include "core/runtime/string_helpers.h"
#include "core/console/text_screen.h"

namespace {
// Every argument is a copy of part of the line plus its NUL.
char ArgumentText[LineBufferSize + MaxArguments + 8];

bool IsBlankByte(u8 c) { return c >= 1 && c <= 32; }

[[noreturn]] void FormatError() {
  ArgumentCount = 0;
  ErrorWord = 1;
  AbortWithError(2);  // "コマンドのフォーマットが不正です"
}

// The splitter's cursor over LineBuffer and write pointer into ArgumentText.
struct Splitter {
  const char* in;
  char* out;
  // Inside double quotes (a file name): the text is taken as typed. The
  // line is still cut at a comma there, but the blanks beside it stay, so
  // that the arguments joined again with ',' give the name back, and a
  // single quote or a bracket is an ordinary character.
  bool inName = false;

  // Copies one character; a Shift-JIS lead byte takes its trail byte along,
  // so a trail byte is never taken for a comma, a quote or a bracket.
  void CopyChar() {
    u8 c = static_cast<u8>(*in);
    *out++ = *in++;
    if (IsLeadByte(c) && *in) *out++ = *in++;
  }

  // A quoted stretch, copied with both quotes.
  void CopyQuoted() {
    *out++ = *in++;
    while (*in != '\'') {
      if (!*in) FormatError();
      CopyChar();
    }
    *out++ = *in++;
  }

  // A bracketed stretch, copied with its brackets; '[' and ']' nest.
  void CopyBracketed() {
    int depth = 0;
    do {
      if (!*in) FormatError();
      if (*in == '[') ++depth;
      if (*in == ']') --depth;
      CopyChar();
    } while (depth > 0);
  }

  // One argument up to a ',' or the end of the line.
  void CopyArgument(bool first) {
    for (;;) {
      // At the argument's start and right after a closing quote.
      if (inName) break;
      if (*in == '\'') {
        CopyQuoted();
        continue;
      }
      if (*in == '[') {
        CopyBracketed();
        if (first) break;
        const char* p = in;
        while (IsBlankByte(static_cast<u8>(*p))) ++p;
        if (*p != ',' && *p != 0) FormatError();
        in = p;
        return;
      }
      break;
    }
    while (*in && *in != ',') {
      if (*in == '"') inName = !inName;
      if (first && !inName && *in == '[')
        CopyBracketed();
      else
        CopyChar();
    }
  }

  // Ends the argument; its trailing blanks go, unless a comma inside a
  // quoted name follows them.
  void Terminate(char* start) {
    if (!(inName && *in == ','))
      while (out > start && IsBlankByte(static_cast<u8>(out[-1]))) --out;
    *out++ = 0;
  }
};

bool IsIdentifierChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Rebuilds the line of a built-in as its name, the rest of the first word
// and the further arguments behind commas; bounded by the line buffer.
void RebuildCommandLine(const char* name) {
  char* out = LineBuffer;
  u32 room = LineBufferSize;
  u32 n = StrCopyBounded(out, room, name);
  out += n, room -= n;
  n = StrCopyBounded(out, room, Arguments[0]);
  out += n, room -= n;
  for (u32 i = 1; i < ArgumentCount; ++i) {
    n = StrCopyBounded(out, room, ",");
    out += n, room -= n;
    n = StrCopyBounded(out, room, Arguments[i]);
    out += n, room -= n;
  }
}
}  // namespace

void SplitArguments() {
  ArgumentCount = 0;
  LineBuffer[LineBufferSize - 1] = 0;
  const char* line = LineBuffer;
  while (IsBlankByte(static_cast<u8>(*line))) ++line;
  if (!*line) return;
  Splitter s{line, ArgumentText};
  if (*line == '*' || (line[0] == ',' && line[1] == 0)) {
    // A comment line, or "," alone: the line is argument 0 as it stands.
    Arguments[0] = s.out;
    while (*s.in) *s.out++ = *s.in++;
    s.Terminate(Arguments[0]);
    ArgumentCount = 1;
    return;
  }
  for (;;) {
    char* start = s.out;
    Arguments[ArgumentCount] = start;
    s.CopyArgument(ArgumentCount == 0);
    s.Terminate(start);
    ++ArgumentCount;
    if (*s.in != ',' || ArgumentCount == MaxArguments) return;
    ++s.in;
    if (s.inName) continue;  // the name goes on behind the comma as typed
    while (IsBlankByte(static_cast<u8>(*s.in))) ++s.in;
    if (!*s.in) FormatError();  // the line ends right after a ','
  }
}

int ExecuteLine() {
  ResetLineScopedState();
  SelectInnermostFrame();
  HelpContext = 0;
  ErrorWord = 0;
  LineBuffer[LineBufferSize - 1] = 0;
  ArgumentCount = 0;
  if (LineBuffer[0]) SplitArguments();
  if (ArgumentCount == 0) return 0;
  ExecuteStatement();
  if (ErrorWord) DropPendingInput();
  i16 error = ErrorWord;
  LastCommandError = error;
  ErrorWord = 0;
  return error;
}

bool IsAssignmentStatement(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (MatchPrefixLength("VAL", p) || MatchPrefixLength("G=", p)) return false;
  const char* name = p;
  while (IsIdentifierChar(*p)) ++p;
  return p > name && p[0] == '=' && p[1] != '=';
}

void ExecuteStatement() {
  PollTarget();
  if (ErrorWord) return;
  // Every statement starts with a fresh view of target memory: the target
  // may have run or been written since the bytes were cached.
  InvalidateTargetCache();
  const char* statement = Arguments[0];
  if (statement[0] == '&') {
    PassEmulatorCommand(statement + 1);
  } else if (statement[0] == '{') {
    HelpContext = 1;
    if (MacroNestingDepth() > 0) AbortWithError(4);  // "マクロ内でのマクロ定義はできません"
    DefineMacro();
  } else if (statement[0] == '}' && statement[1] == 0) {
    CloseMacroBlock();
  } else if (IsAssignmentStatement(LineBuffer)) {
    StrCopyBounded(CommandLine, CommandLineSize, LineBuffer);
    ParsePointer = SkipBlanksIn(CommandLine);
    SuspendTarget();
    AssignRegisterAtParsePointer();
    ResumeTarget();
    if (ErrorWord) {
      // Not a register: the text defines a debugger symbol instead.
      ErrorWord = 0;
      ParsePointer = SkipBlanksIn(CommandLine);
      RunKeyword(KeywordSymbol);
      if (ErrorWord) AbortWithError(34);
    }
  } else {
    LookupAndRun();
  }
}

void LookupAndRun() {
  const char* statement = Arguments[0];
  const char* entry = nullptr;
  if (statement[0] && !(statement[0] == '.' && statement[1] == 0)) entry = FindMacroByPrefix(statement);
  if (!entry) {
    RebuildCommandLine("");
    RunBuiltinCommand(0xFF, 0);
    return;
  }
  u32 nameLength = StrLength(entry);
  Arguments[0] += nameLength;
  const char* body = MacroEntryBody(entry);
  u8 code = static_cast<u8>(body[0]);
  HelpContext = code >= 0x80 ? static_cast<u16>(code - 0x80) : 0;  // a text macro has no help of its own
  if (IsBuiltinCode(code)) {
    char name[LineBufferSize];
    StrCopyBounded(name, sizeof name, entry);
    RebuildCommandLine(name);
    RunBuiltinCommand(code, nameLength);
  } else if (IsKeywordCode(code)) {
    RunKeyword(code);
    if (ErrorWord) AbortWithError(34);
  } else {
    RunMacro(body);
  }
}

void RunBuiltinCommand(u8 opcode, u32 nameLength) {
  StrCopyBounded(CommandLine, CommandLineSize, LineBuffer);
  u32 length = StrLength(CommandLine);
  ParsePointer = CommandLine + (nameLength < length ? nameLength : length);
  DispatchOpcode(opcode);
  FinishPendingSymbolWork();
}

void ResetExecutorAfterAbort() {
  // A background go keeps its code while the target runs; anything else a
  // handler left behind ended with the handler.
  if (CommandBreakCode != 0xFE) CommandBreakCode = 0;
  LastCommandError = 1;
  ErrorWord = 0;
}
