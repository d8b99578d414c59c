// The definition files' preprocessor: lines, directives, the condition
// stack and the symbols, writing one output line for every input line.
#include "iowindow/db/io_preprocessor.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/host/host_files.h"
#include "iowindow/db/io_temp_file.h"

namespace {
// Copies a definition file to a temporary file while carrying out its conditions and definitions.
// IfdefOpen resets the shared state S and opens both files, IfdefPredefine may add symbols, and
// IfdefFinish runs ReadLine and ProcessLine until the input ends or something fails. Directive
// keeps a stack of condition levels, whose top decides whether a plain line is copied. Skipped
// lines become empty and settled directives become comments, so lines keep their numbers. The
// output stays open for reading until IfdefCloseOutput or the next IfdefOpen.
constexpr u32 kInputBlock = 16384;
constexpr u32 kOutputBlock = 16384;

// Level state bits.
constexpr u8 kActive = 0x01;
// A branch of this level was in force before, so a later #elif or #else is not chosen.
constexpr u8 kTaken = 0x02;
// The condition could not be settled: the lines below it are copied and the directive itself stays
// in the output.
constexpr u8 kUndecided = 0x80;

struct Symbol {
  u32 nameOffset;
  u32 nameLength;
  u32 value;
};

struct PreprocessorState {
  i32 input = -1;
  i32 output = -1;
  u8 inputBuffer[kInputBlock];
  u32 inputFilled = 0;
  u32 inputPos = 0;
  bool inputEnded = false;
  // Gets no closing NUL; lineLength bounds every use.
  char line[IfdefLineLimit + 1];
  u32 lineLength = 0;
  u32 lineNumber = 0;
  char names[IfdefNamePoolSize];
  u32 namesUsed = 0;
  Symbol symbols[IfdefSymbolLimit];
  u32 symbolCount = 0;
  // Slot 0 serves as the parent of the outermost level 1, so levels[level - 1] exists at any
  // depth.
  u8 levels[IfdefConditionSlots];
  u32 level = 1;
  std::string out;
  int result = IfdefOk;
  u32 errorLine = 0;
};

PreprocessorState* S = nullptr;

// Bytes from 0x80 count as blanks and so end a name; NUL is neither blank nor word.
bool IsBlank(u8 c) { return (c >= 0x01 && c <= 0x20) || c >= 0x80; }
bool IsWord(u8 c) { return c >= 0x21 && c <= 0x7F; }
bool InForce(u8 state) { return (state & (kActive | kUndecided)) != 0; }

// Keeps the first failure and its line; the loop in IfdefFinish stops on it.
void Fail(int result) {
  if (S->result != IfdefOk) return;
  S->result = result;
  S->errorLine = S->lineNumber;
}

void Flush() {
  if (S->out.empty()) return;
  if (S->output < 0 || WriteFileBytes(S->output, S->out.data(), static_cast<u32>(S->out.size())) < 0)
    Fail(IfdefWriteFailed);
  S->out.clear();
}

void WriteLine(const char* text, u32 length) {
  S->out.append(text, length);
  S->out += "\r\n";
  if (S->out.size() >= kOutputBlock) Flush();
}
void WriteEmpty() { WriteLine("", 0); }
void WriteComment() {
  S->out += "// ";
  WriteLine(S->line, S->lineLength);
}
void WriteSelf() { WriteLine(S->line, S->lineLength); }

// 1: a line; 0: the end of the input; -1: a line over the limit.
int ReadLine() {
  S->lineLength = 0;
  if (S->inputEnded) return 0;
  for (;;) {
    if (S->inputPos == S->inputFilled) {
      const i32 n = S->input >= 0 ? ReadFileBytes(S->input, S->inputBuffer, kInputBlock) : -1;
      if (n <= 0) {
        S->inputEnded = true;
        // The last line may lack its line end; the next call then returns 0.
        return S->lineLength > 0 ? 1 : 0;
      }
      S->inputFilled = static_cast<u32>(n);
      S->inputPos = 0;
    }
    const u8 c = S->inputBuffer[S->inputPos++];
    if (c == 0x1A) {
      S->inputEnded = true;
      return S->lineLength > 0 ? 1 : 0;
    }
    if (c == '\r') return 1;
    // LF is dropped wherever it stands and CR ends a line, so text with LF ends alone reads as one
    // line.
    if (c == '\n') continue;
    if (S->lineLength >= IfdefLineLimit) return -1;
    S->line[S->lineLength++] = static_cast<char>(c);
  }
}

// Adds the symbol without looking for an older one of that name; IfdefLookup searches from the
// newest, so a redefinition wins.
bool DefineSymbol(const char* name, u32 length, u32 value) {
  if (S->symbolCount >= IfdefSymbolLimit || S->namesUsed + length + 1 > IfdefNamePoolSize) {
    Fail(IfdefSymbolsFull);
    return false;
  }
  std::memcpy(S->names + S->namesUsed, name, length);
  S->names[S->namesUsed + length] = 0;
  S->symbols[S->symbolCount++] = {S->namesUsed, length, value};
  S->namesUsed += length + 1;
  return true;
}

// A definition from text (a #define's operand text or a predefinition).
void Define(const char* text, u32 length) {
  u32 i = 0;
  while (i < length && IsBlank(static_cast<u8>(text[i]))) ++i;
  const u32 nameStart = i;
  while (i < length && IsWord(static_cast<u8>(text[i]))) ++i;
  const u32 nameLength = i - nameStart;
  if (i >= length) return;  // the name ends the text: nothing is defined
  while (i < length && IsBlank(static_cast<u8>(text[i]))) ++i;
  // Blanks alone behind the name define it as 0, while a bare name has already returned above.
  u32 value = 0;
  if (i < length) value = IfdefEvaluate(text + i, length - i, nullptr);
  DefineSymbol(text + nameStart, nameLength, value);
}

bool IsDefined(const char* name, u32 length) {
  u32 ignored;
  return IfdefLookup(name, length, &ignored);
}

// The end of a directive's operand text: the line's end or a comment start.
u32 OperandEnd(u32 from) {
  for (u32 i = from; i + 1 < S->lineLength; ++i)
    if (S->line[i] == '/' && (S->line[i + 1] == '*' || S->line[i + 1] == '/')) return i;
  return S->lineLength > from ? S->lineLength : from;
}

bool IsNameDelimiter(u8 c) { return c == 0 || std::strchr("+-*/&|!^<>=:().[],% \t", c) != nullptr; }

// An undecided #if or #elif: its names replaced by their values.
void WriteReplaced(u32 operandStart, u32 operandEnd) {
  // The keyword and a comment behind the operand are copied unchanged. With A = 5 and B not
  // defined, "#if A && B" becomes "#if 5 && 0".
  std::string text(S->line, operandStart);
  u32 i = operandStart;
  while (i < operandEnd) {
    const u8 c = static_cast<u8>(S->line[i]);
    // A number is copied whole, or the letters in 0x1F would be taken for a name.
    if (c >= '0' && c <= '9') {
      while (i < operandEnd && std::isalnum(static_cast<u8>(S->line[i]))) text += S->line[i++];
    } else if (std::isalpha(c) || c == '_') {
      const u32 start = i;
      while (i < operandEnd && !IsNameDelimiter(static_cast<u8>(S->line[i]))) ++i;
      u32 value = 0;
      IfdefLookup(S->line + start, i - start, &value);
      // Written as signed: 0xFFFFFFFF becomes -1.
      text += std::to_string(static_cast<i32>(value));
    } else {
      text += static_cast<char>(c);
      ++i;
    }
  }
  text.append(S->line + operandEnd, S->lineLength - operandEnd);
  if (text.size() > IfdefLineLimit) {
    Fail(IfdefLineTooLong);
    return;
  }
  WriteLine(text.data(), static_cast<u32>(text.size()));
}

bool OpenLevel(u8 state) {
  if (S->level + 1 >= IfdefConditionSlots) {
    Fail(IfdefNestingTooDeep);
    return false;
  }
  S->levels[++S->level] = state;
  return true;
}

void CloseLevel() {
  // Level 1 stays, so an #endif without an #if cannot empty the stack.
  if (S->level > 1) --S->level;
}

enum Keyword { KwIf, KwIfdef, KwIfndef, KwElif, KwElse, KwEndif, KwDefine, KwOther };

Keyword Classify(u32 start, u32 length) {
  static const char* const kWords[] = {"if", "ifdef", "ifndef", "elif", "else", "endif", "define"};
  for (int k = 0; k < KwOther; ++k)
    if (std::strlen(kWords[k]) == length && std::memcmp(S->line + start, kWords[k], length) == 0)
      return static_cast<Keyword>(k);
  return KwOther;
}

// #if or an evaluated #elif: decides the level; the line is written as a
// comment, or with its names replaced when undecided.
u8 Decide(u32 operandStart, u32 operandEnd, bool* undecided) {
  const u32 value = IfdefEvaluate(S->line + operandStart, operandEnd - operandStart, undecided);
  return *undecided ? kUndecided : value ? kActive : 0;
}
void WriteDecided(bool undecided, u32 operandStart, u32 operandEnd) {
  if (undecided)
    WriteReplaced(operandStart, operandEnd);
  else
    WriteComment();
}

void Directive(Keyword keyword, u32 operandStart) {
  const u32 operandEnd = OperandEnd(operandStart);
  const u32 operandLength = operandEnd - operandStart;
  const char* operand = S->line + operandStart;
  // Stays bound to the level on top at entry, even after OpenLevel or CloseLevel moves S->level.
  u8& current = S->levels[S->level];
  const u8 parent = S->levels[S->level - 1];
  bool undecided = false;
  if (InForce(current)) {
    switch (keyword) {
      case KwIf: {
        const u8 state = Decide(operandStart, operandEnd, &undecided);
        if (OpenLevel(state)) WriteDecided(undecided, operandStart, operandEnd);
        return;
      }
      case KwIfdef:
      case KwIfndef: {
        u32 n = 0;
        while (n < operandLength && IsWord(static_cast<u8>(operand[n]))) ++n;
        const bool defined = IsDefined(operand, n);
        if (OpenLevel((defined == (keyword == KwIfdef)) ? kActive : 0)) WriteComment();
        return;
      }
      case KwElif:
        // Evaluated for the undecided flag alone; the value is not used.
        Decide(operandStart, operandEnd, &undecided);
        // After an active #if, a decided #elif turns the state from 0x01 to 0x02, and the rest up
        // to #endif is skipped.
        current = kTaken | (undecided ? kUndecided : 0);
        WriteDecided(undecided, operandStart, operandEnd);
        return;
      case KwElse: {
        const bool wasUndecided = (current & kUndecided) != 0;
        // An active level goes out of force here; an undecided one keeps its bit, so both of its
        // branches are copied.
        current &= static_cast<u8>(~kActive);
        if (wasUndecided) WriteSelf(); else WriteComment();
        return;
      }
      case KwEndif: {
        const bool wasUndecided = (current & kUndecided) != 0;
        CloseLevel();
        if (wasUndecided) WriteSelf(); else WriteComment();
        return;
      }
      case KwDefine:
        // Directly below an undecided condition the symbol is defined all the same, and the line
        // is kept too.
        Define(operand, operandLength);
        if (current & kUndecided) WriteSelf(); else WriteComment();
        return;
      default:
        WriteSelf();
        return;
    }
  }
  switch (keyword) {
    case KwIf:
    case KwIfdef:
    case KwIfndef:
      // Opened so that the matching #endif closes this level and not an outer one; with its parent
      // out of force, no #elif or #else can activate it.
      if (OpenLevel(0)) WriteEmpty();
      return;
    case KwElif:
      // "#if 0" followed by "#elif 1" arrives here with state 0 and becomes active.
      if (!(current & kTaken) && (parent & kActive)) {
        current = Decide(operandStart, operandEnd, &undecided);
        WriteDecided(undecided, operandStart, operandEnd);
      } else {
        WriteEmpty();
      }
      return;
    case KwElse:
      if (!(current & kTaken) && InForce(parent)) {
        current |= kActive;
        WriteComment();
      } else {
        WriteEmpty();
      }
      return;
    case KwEndif:
      // Closed first, because the enclosing level decides whether the #endif shows as a comment.
      CloseLevel();
      if (InForce(S->levels[S->level])) WriteComment(); else WriteEmpty();
      return;
    default:
      WriteEmpty();
      return;
  }
}

void ProcessLine() {
  u32 i = 0;
  while (i < S->lineLength && IsBlank(static_cast<u8>(S->line[i]))) ++i;
  if (i >= S->lineLength || S->line[i] != '#') {
    if (!InForce(S->levels[S->level])) {
      WriteEmpty();
    } else if (S->lineLength >= 2 && S->line[0] == '@' && S->line[1] == '#') {
      // "@#" in the first two columns is an escape: "@#x" is written as "#x" and is not taken for
      // a directive.
      WriteLine(S->line + 1, S->lineLength - 1);
    } else {
      WriteSelf();
    }
    return;
  }
  ++i;
  while (i < S->lineLength && IsBlank(static_cast<u8>(S->line[i]))) ++i;
  const u32 keywordStart = i;
  while (i < S->lineLength && IsWord(static_cast<u8>(S->line[i]))) ++i;
  const Keyword keyword = Classify(keywordStart, i - keywordStart);
  // the operand text starts one character behind the keyword
  Directive(keyword, i < S->lineLength ? i + 1 : i);
}
}  // namespace

// Leaves *value alone when the name is not found; WriteReplaced relies on this for its 0.
bool IfdefLookup(const char* name, u32 length, u32* value) {
  if (!S) return false;
  for (u32 k = S->symbolCount; k-- > 0;) {
    const Symbol& symbol = S->symbols[k];
    if (symbol.nameLength == length && std::memcmp(S->names + symbol.nameOffset, name, length) == 0) {
      *value = symbol.value;
      return true;
    }
  }
  return false;
}

// Returns the output handle, which S goes on owning, or -1 when the input or the temporary file
// cannot be had. The caller must check for -1: IfdefFinish would then find an empty input and
// return IfdefOk. Another call closes the earlier files and forgets their symbols.
i32 IfdefOpen(const char* path) {
  if (!S) S = new PreprocessorState();
  IfdefCloseOutput();
  if (S->input >= 0) CloseFile(S->input);
  S->input = -1;
  S->symbolCount = 0;
  S->namesUsed = 0;
  S->inputFilled = S->inputPos = 0;
  S->inputEnded = false;
  S->lineNumber = 0;
  S->levels[0] = S->levels[1] = kActive;
  S->level = 1;
  S->out.clear();
  S->result = IfdefOk;
  S->errorLine = 0;
  S->input = path ? OpenExistingFile(path, FileRead) : -1;
  if (S->input < 0) return -1;
  S->output = IoCreateTempFile();
  if (S->output < 0) {
    CloseFile(S->input);
    S->input = -1;
    return -1;
  }
  return S->output;
}

// Takes a name, a blank and a value. Call it after IfdefOpen, which empties the symbol table, and
// before IfdefFinish.
void IfdefPredefine(const char* text) {
  if (S) Define(text, static_cast<u32>(std::strlen(text)));
}

int IfdefFinish() {
  if (!S) return IfdefWriteFailed;
  while (S->result == IfdefOk) {
    const int got = ReadLine();
    if (got == 0) break;
    // Counted before the line is judged, so that a line over the limit is reported with its own
    // number.
    ++S->lineNumber;
    if (got < 0) {
      Fail(IfdefLineTooLong);
      break;
    }
    ProcessLine();
  }
  // Runs after a failure too, writing the lines finished so far.
  Flush();
  if (S->input >= 0) CloseFile(S->input);
  S->input = -1;
  if (S->output >= 0 && SeekFile(S->output, 0, SeekBegin) != 0) Fail(IfdefWriteFailed);
  return S->result;
}

u32 IfdefErrorLine() { return S ? S->errorLine : 0; }

void IfdefCloseOutput() {
  if (S && S->output >= 0) {
    CloseFile(S->output);
    S->output = -1;
  }
}

i32 IfdefOutputHandle() { return S ? S->output : -1; }
