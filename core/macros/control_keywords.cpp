// The block keywords WHILE{, DO{ ... }WHILE, REPEAT{, FOR{, the IF{ family
// and BREAK. A block's body is read into the macro store's free area, run
// in frames of its own and released afterwards.
#include <cstring>

#include "core/commands/execute_line.h"
#include "core/macros/macro_definitions.h"
#include "core/macros/macro_keywords.h"
#include "core/macros/macro_runner.h"
#include "core/macros/macro_store.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"

namespace {
// Bit n set: the IF at depth n + 1 runs a branch entered through "}ELSE{"
// (a second "}ELSE{" there is refused). Kept per level, so that an IF
// nested inside an ELSE branch has an ELSE of its own.
u64 ElseBranchBits = 0;
constexpr u8 IfDepthLimit = 64;

// The statement's arguments, kept while the body is read and run (reading
// splits lines anew).
struct SavedStatement {
  char text[LineBufferSize + MaxArguments];
  const char* arguments[MaxArguments];
  u32 count = 0;

  SavedStatement() {
    char* out = text;
    u32 room = sizeof text;
    for (u32 i = 0; i < ArgumentCount && room > 0; ++i) {
      u32 n = StrCopyBounded(out, room, Arguments[i]);
      arguments[count++] = out;
      out += n + 1;
      room -= n + 1;
    }
  }
};

// A block's body in the free area; released when the block ends normally.
// A statement at command level marks the free area first, so that an abort
// releases it too.
struct BlockBody {
  char* text = nullptr;
  bool commandLevel;
  BlockBody() : commandLevel(MacroNestingDepth() == 0) {
    if (commandLevel) NoteCommandLevelFreeArea();
    text = ReadBlockBody(MacroStore.free);
  }
  void Release() {
    std::memset(text, 0, static_cast<size_t>(MacroStore.free - text));
    MacroStore.free = text;
    if (commandLevel) EndCommandLevelStatement();
  }
};

// After a pass: true when the loop ends because of the stop byte (BREAK
// ends only the innermost loop; Esc every one).
bool PassStopsLoop() {
  ErrorWord = 0;
  if (!MacroStopByte) return false;
  if (MacroStopByte == StopBreak) MacroStopByte = StopNone;
  return true;
}

void RunBody(const BlockBody& body) { RunBlockBody(body.text, nullptr, 0); }

// "[text]" loses its brackets (a FOR's init and step).
const char* Unbracket(char* text) {
  char* p = const_cast<char*>(SkipBlanksIn(text));
  u32 n = StrLength(p);
  if (p[0] == '[' && n >= 2) {
    p[n - 1] = 0;
    return p + 1;
  }
  return p;
}

void RunTextAsLine(const char* text) {
  if (!*text) return;
  StrCopyBounded(LineBuffer, LineBufferSize, text);
  ExecuteLine();
}

void SetElseBit(bool on) {
  if (IfDepth == 0 || IfDepth > IfDepthLimit) return;
  u64 bit = u64{1} << (IfDepth - 1);
  ElseBranchBits = on ? (ElseBranchBits | bit) : (ElseBranchBits & ~bit);
  IfDepthCopy = on ? static_cast<u8>(IfDepth - 1) : IfDepth;
}

bool InElseBranch() { return IfDepth > 0 && IfDepth <= IfDepthLimit && (ElseBranchBits >> (IfDepth - 1)) & 1; }

void CloseIf() {
  SetElseBit(false);
  --IfDepth;
  IfDepthCopy = IfDepth;
}

// Skips lines (read and split, not run) up to the '}' that closes the
// innermost IF. With elseAllowed, a "}ELSE{" at the IF's own level lets the
// following lines run and "}ELSEIF{" tests its condition as a new IF. The
// end of the running body also ends the skipping.
void SkipIfLines(bool elseAllowed) {
  int depth = 1;
  for (;;) {
    if (!AskLine()) return;
    SplitArguments();
    const char* line = SkipBlanksIn(LineBuffer);
    bool opens = LineOpensBlock(line);
    if (line[0] != '}') {
      if (opens) ++depth;
      continue;
    }
    if (depth == 1 && elseAllowed && MatchPrefixLength("}ELSEIF{", line)) {
      char condition[LineBufferSize];
      StrCopyBounded(condition, sizeof condition, line + 8);
      if (ArgumentCount != 1 || !*SkipBlanksIn(condition)) {
        ErrorWord = 1;
        return;
      }
      u32 value = 0;
      if (!EvaluateCondition(condition, &value)) return;
      if (value) return;
      continue;
    }
    if (depth == 1 && elseAllowed && MatchPrefixLength("}ELSE{", line)) {
      SetElseBit(true);
      return;
    }
    if (opens) continue;  // "}ELSE{" / "}ELSEIF{" deeper down
    if (--depth == 0) {
      CloseIf();
      return;
    }
  }
}
}  // namespace

bool EvaluateCondition(const char* text, u32* value) {
  char copy[LineBufferSize];
  StrCopyBounded(copy, sizeof copy, text);
  ParsePointer = copy;
  *value = ParseExpression();
  if (ErrorWord) return false;
  if (*SkipBlanks()) {
    ErrorWord = 1;
    return false;
  }
  return true;
}

void RunWhileBlock() {
  SavedStatement s;
  BlockBody body;
  const char* condition = s.count ? s.arguments[0] : "";
  if (s.count != 1 || !*SkipBlanksIn(condition)) {
    body.Release();
    ErrorWord = 1;
    return;
  }
  for (;;) {
    u32 value = 0;
    if (!EvaluateCondition(condition, &value) || !value) break;
    RunBody(body);
    if (PassStopsLoop()) break;
  }
  i16 error = ErrorWord;
  body.Release();
  ErrorWord = error;
}

void RunDoBlock() {
  BlockBody body;
  // The line that closed the body: "}WHILE" and one condition.
  const char* closing = SkipBlanksIn(Arguments[0]);
  char condition[LineBufferSize];
  bool ok = ArgumentCount == 1 && MatchPrefixLength("}WHILE", closing);
  if (ok) StrCopyBounded(condition, sizeof condition, closing + 6);
  if (!ok || !*SkipBlanksIn(condition)) {
    body.Release();
    ErrorWord = 1;
    return;
  }
  for (;;) {
    RunBody(body);
    if (PassStopsLoop()) break;
    u32 value = 0;
    if (!EvaluateCondition(condition, &value) || !value) break;
  }
  i16 error = ErrorWord;
  body.Release();
  ErrorWord = error;
}

void RunRepeatBlock() {
  SavedStatement s;
  BlockBody body;
  // Item 0 is the text right behind "REPEAT{", blanks included; the frame
  // holds ten arguments, so more items are refused rather than dropped.
  if (s.count == 0 || (s.count == 1 && !s.arguments[0][0]) || s.count > MacroArgumentCount) {
    body.Release();
    ErrorWord = 1;
    return;
  }
  const char* frame[MacroArgumentCount] = {};
  for (u32 i = 1; i < s.count; ++i) frame[i] = s.arguments[i];
  for (u32 item = 0; item < s.count; ++item) {
    frame[0] = s.arguments[item];
    RunBlockBody(body.text, frame, s.count);
    if (PassStopsLoop()) break;
  }
  body.Release();
}

void RunForBlock() {
  SavedStatement s;
  BlockBody body;
  if (s.count < 2 || s.count > 3 || !*SkipBlanksIn(s.arguments[1])) {
    body.Release();
    ErrorWord = 1;
    return;
  }
  char init[LineBufferSize], step[LineBufferSize];
  StrCopyBounded(init, sizeof init, s.arguments[0]);
  StrCopyBounded(step, sizeof step, s.count > 2 ? s.arguments[2] : "");
  RunTextAsLine(Unbracket(init));
  const char* stepLine = Unbracket(step);
  for (;;) {
    u32 value = 0;
    if (!EvaluateCondition(s.arguments[1], &value) || !value) break;
    RunBody(body);
    if (PassStopsLoop()) break;
    RunTextAsLine(stepLine);
    ErrorWord = 0;
  }
  i16 error = ErrorWord;
  body.Release();
  ErrorWord = error;
}

void RunIfBlock() {
  const char* condition = SkipBlanksIn(Arguments[0]);
  if (ArgumentCount != 1 || !*condition || IfDepth >= IfDepthLimit) {
    ErrorWord = 1;
    return;
  }
  u32 value = 0;
  if (!EvaluateCondition(condition, &value)) return;
  ++IfDepth;
  SetElseBit(false);
  if (!value) SkipIfLines(true);
}

void RunElseBranch(bool) {
  // Reached by a branch that ran: the rest up to the closing '}' is skipped.
  if (ArgumentCount != 1 || IfDepth == 0 || InElseBranch()) {
    ErrorWord = 1;
    return;
  }
  SetElseBit(true);
  SkipIfLines(false);
}

void CloseMacroBlock() {
  if (ArgumentCount > 1 || IfDepth == 0) {
    ErrorWord = 1;
    return;
  }
  CloseIf();
}

void BreakLoop() {
  if (MacroNestingDepth() == 0) {
    ErrorWord = 1;
    return;
  }
  MacroStopByte = StopBreak;
}
