// The definition language's lexer over the preprocessed temporary file.
#pragma once
#include "core/runtime/core_types.h"
#include "iowindow/db/io_records.h"

// Token codes: a character that is a token by itself is its own code (a
// double-byte character 0x10000 | lead << 8 | trail).
enum IoToken : int {
  IoTokEnd = -1,
  IoTokIdent = 0x20000,
  IoTokNumber,
  IoTokText,     // "..."
  IoTokBracket,  // [...]
  IoTokKeyword,  // + the keyword's index
};

enum IoKeyword : int {
  IoKwDefault, IoKwRead, IoKwWrite, IoKwSize, IoKwByte, IoKwWord, IoKwLong, IoKwValid, IoKwAddress,
  IoKwOffset, IoKwFlag, IoKwValue, IoKwTitle, IoKwPut, IoKwGet, IoKwHelp, IoKwStr, IoKwStrd, IoKwCR,
  IoKwCount
};
constexpr int IoKw(IoKeyword k) { return static_cast<int>(IoTokKeyword) + static_cast<int>(k); }

struct IoLexerState {
  i32 handle = -1;
  u8 buffer[256];
  u32 bufferStart = 0;
  u32 bufferFill = 0;
  u32 position = 0;   // the file offset of the next character
  u32 line = 1;
  int token = IoTokEnd;
  char text[IoTokenTextLimit + 1] = {};
  u32 textLength = 0;
  u32 number = 0;
  u32 tokenStart = 0;  // where the current token begins
  u32 identStart = 0;  // where the last identifier began
  bool insideEntry = false;  // errors carry the line while set
  u32 linesFrom = 0;         // errors count the file's lines before this position
};
extern IoLexerState IoLex;

// Starts reading the file at a position, line 1, and reads the first token.
void IoLexerStart(i32 handle, u32 position);
// The next token into IoLex; IoTokEnd at the end of the file and after any
// error.
int IoNextToken();
// Records an error with the line being read when inside an entry.
void IoLexerError(u16 code, u16 argument = 0);
// The number of line ends before a position of the file.
u32 IoLinesBefore(i32 handle, u32 position);
