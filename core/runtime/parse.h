// The command-line parse state and the parsing primitives that every command
// uses at ParsePointer.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 CommandLineSize = 1024;
extern char CommandLine[CommandLineSize];
extern const char* ParsePointer;
// 0 no error; 1 an error was reported or a parser failed; -1..-3 evaluator.
extern i16 ErrorWord;
extern i16 DisplayRadix;
extern i16 DumpSizeLetter;

// The operand scanner's state: the previous character and the nesting word
// (bit 15 inside quotes, bits 0-14 open brackets).
extern i16 OperandScanPrevious;
extern u16 OperandScanNesting;

const char* SkipBlanks();
const char* SkipBlanksIn(const char* text);
// 0 and the pointer behind the keyword on a match (text letters upper-cased),
// else 1 and the pointer unchanged.
int MatchKeyword(const char* keyword);
const char* MatchKeywordAt(const char* keyword, const char* text);
u32 MatchPrefixLength(const char* keyword, const char* text);
int AtArgumentEnd();
int IsDotOrEnd(char c);
int IsDecDigit(char c);
int ParseSizeLetter();

// The expression evaluator behind the operand readers: evaluates the text at
// *cursor and leaves the cursor behind the expression. The evaluator sets it.
extern u32 (*EvaluateOperandText)(const char** cursor);
// While a WideNumbersRefused lives, a number written with more than 32
// bits is an error of the expression instead of being cut to its low 32
// bits (the windows' entries of a value that must fit: a register, a
// Memory window item). The command language's own lines keep the cut.
// WideNumberMet tells that such a number was refused since the outermost
// one began (no other reading, a floating-point literal's, takes it then).
extern int WideNumberRefusals;
extern bool WideNumberMet;
struct WideNumbersRefused {
  WideNumbersRefused() {
    if (WideNumberRefusals++ == 0) WideNumberMet = false;
  }
  ~WideNumbersRefused() { --WideNumberRefusals; }  // also when an abort leaves the entry
  WideNumbersRefused(const WideNumbersRefused&) = delete;
  WideNumbersRefused& operator=(const WideNumbersRefused&) = delete;
};

u32 ParseExpression();
u32 ParseNextExpression();
u32 ParseDecimal();
// Cuts the next operand at its delimiters and evaluates a copy of it; the
// input text is never written.
u32 ScanOperand();
void ResetOperandScanner();
int OperandScanChar(u8 c);
void ParseFloat(double* out);
