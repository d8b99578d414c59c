// The built-in command table: each entry is a macro definition text "{",
// the name, CR, a one-byte body, CR and "}". The macro store loads them at
// start-up and after "KILL *".
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 BuiltinCommandCount = 120;
// BuiltinCommandCount texts followed by an empty text.
extern const char* const BuiltinCommandTable[BuiltinCommandCount + 1];

// Keyword codes of the macro language (bodies 0x82..0x9F).
enum : u8 {
  KeywordWhile = 0x82,
  KeywordDo = 0x83,
  KeywordRepeat = 0x84,
  KeywordIf = 0x85,
  KeywordElse = 0x86,
  KeywordElseIf = 0x87,
  KeywordFor = 0x88,
  KeywordKill = 0x89,
  KeywordMacroList = 0x8A,
  KeywordBreak = 0x8B,
  KeywordSymbol = 0x8C,
  KeywordWait = 0x8F,
  KeywordEchoOff = 0x92,
  KeywordEchoOn = 0x93,
  KeywordPrintf = 0x95,
  KeywordComment = 0x96,
  KeywordOutputOn = 0x97,
  KeywordOutputOff = 0x98,
  KeywordBell = 0x99,
  KeywordHome = 0x9A,
  KeywordLocate = 0x9B,
  KeywordClear = 0x9C,
  KeywordLogAppend = 0x9D,
  KeywordLogCreate = 0x9E,
  KeywordCommandFile = 0x9F,
};
// True for a body byte that is a keyword code.
bool IsKeywordCode(u8 code);
// True for a body byte that is a built-in command (0x81, 0xA0..0xFF).
bool IsBuiltinCode(u8 code);
