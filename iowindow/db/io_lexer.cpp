// The definition language's lexer: identifiers, keywords, numbers, quoted
// and bracketed texts, comments and single characters, over the temporary
// file read in 256-byte pieces.
#include "iowindow/db/io_lexer.h"

#include <unistd.h>

#include <cstring>

#include "iowindow/db/io_database.h"

// Turns the temporary file into tokens, one for each IoNextToken call, and leaves the result in
// IoLex: the kind in token, the value in text or number. IoNextToken skips blanks and comments and
// picks a reader by the first character; the readers use Peek and Take, which see the file through
// ByteAt's buffer. IoLexerStart comes first and also reads the first token. Once an error is
// recorded, further tokens are IoTokEnd, so a parser's loops can run out.
IoLexerState IoLex;

namespace {
// Must stay in the order of IoKeyword, as the index found here becomes the token code.
const char* const kKeywords[IoKwCount] = {"default", "read",  "write", "size",  "byte", "word", "long",
                                          "valid",   "address", "offset", "flag", "value", "title", "put",
                                          "get",     "help",  "str",   "strd",  "CR"};

// The byte at a file position, -1 beyond the end.
int ByteAt(u32 position) {
  // The buffer may also move back: a look ahead from its last byte loads the next piece, and the
  // following Peek loads again from the current position.
  if (position < IoLex.bufferStart || position >= IoLex.bufferStart + IoLex.bufferFill) {
    IoLex.bufferStart = position;
    const ssize_t n = IoLex.handle >= 0 ? pread(IoLex.handle, IoLex.buffer, sizeof IoLex.buffer, position) : -1;
    IoLex.bufferFill = n > 0 ? static_cast<u32>(n) : 0;
    if (IoLex.bufferFill == 0) return -1;
  }
  return IoLex.buffer[position - IoLex.bufferStart];
}
int Peek(u32 ahead = 0) { return ByteAt(IoLex.position + ahead); }
int Take() {
  const int c = Peek();
  if (c >= 0) ++IoLex.position;
  return c;
}

bool IsLead(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
int HexDigit(int c) {
  return IsDigit(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

void Error(u16 code, u16 argument = 0) { IoLexerError(code, argument); }

// Blanks, tabs, line ends and comments.
void SkipSpace() {
  for (;;) {
    const int c = Peek();
    if (c == ' ' || c == '\t') {
      Take();
    } else if (c == '\r') {
      Take();
      ++IoLex.line;
      Take();  // the LF behind it
    } else if (c == '/' && Peek(1) == '/') {
      while (Peek() >= 0 && Peek() != '\r') Take();
    } else if (c == '/' && Peek(1) == '*') {
      Take();
      Take();
      while (Peek() >= 0 && !(Peek() == '*' && Peek(1) == '/')) {
        if (Take() == '\r') {
          ++IoLex.line;
          Take();
        }
      }
      Take();
      Take();
    } else {
      return;
    }
  }
}

void ReadIdentifier() {
  IoLex.identStart = IoLex.position;
  IoLex.textLength = 0;
  for (;;) {
    const int c = Peek();
    // A slash belongs to the name unless it starts a comment: R/W is one identifier, R//W is R and
    // a comment.
    const bool slash = c == '/' && Peek(1) != '/' && Peek(1) != '*';
    if (!(IsLetter(c) || IsDigit(c) || c == '_' || slash)) break;
    Take();
    // Characters over the limit are read but dropped without an error, unlike in Store.
    if (IoLex.textLength < IoTokenTextLimit) IoLex.text[IoLex.textLength++] = static_cast<char>(c);
  }
  IoLex.text[IoLex.textLength] = 0;
  IoLex.token = IoTokIdent;
  for (int k = 0; k < IoKwCount; ++k)
    if (std::strcmp(IoLex.text, kKeywords[k]) == 0) IoLex.token = IoKw(static_cast<IoKeyword>(k));
}

// Stops at the first character that is no digit: 0x1F gives 31, 12ab gives 12 and leaves ab for
// the next token. Large values wrap at 32 bits.
void ReadNumber() {
  u32 value = 0;
  if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
    Take();
    Take();
    while (HexDigit(Peek()) >= 0) value = value * 16 + static_cast<u32>(HexDigit(Take()));
  } else {
    while (IsDigit(Peek())) value = value * 10 + static_cast<u32>(Take() - '0');
  }
  IoLex.number = value;
  IoLex.token = IoTokNumber;
}

bool Store(int c) {
  if (IoLex.textLength >= IoTokenTextLimit) {
    Error(IoErrTextTooLong);
    return false;
  }
  IoLex.text[IoLex.textLength++] = static_cast<char>(c);
  return true;
}

// Reads to the closing character, which must be on the same line. On failure the token stays
// IoTokEnd. Use textLength for the length, as \0 can put a NUL inside the text.
void ReadText(int close) {
  Take();
  IoLex.textLength = 0;
  for (;;) {
    int c = Take();
    if (c < 0 || c == '\r') {
      Error(IoErrMissing, static_cast<u16>(close));
      return;
    }
    if (c == close) break;
    // A pair is stored whole because its trail byte can look like a backslash or ']': in 0x83 0x5C
    // the 0x5C starts no escape.
    if (IsLead(c) && Peek() >= 0 && Peek() != '\r') {
      if (!Store(c) || !Store(Take())) return;
      continue;
    }
    if (c == '\t') c = ' ';
    // An escaped closing character reaches the default case and is stored as itself, so it does
    // not end the text.
    if (c == '\\' && Peek() >= 0 && Peek() != '\r') {
      c = Take();
      switch (c) {
        case 'b': c = 8; break;
        case 'n': c = 10; break;
        case 'r': c = 13; break;
        case 't': c = 9; break;
        case 'x': {
          int value = 0;
          for (int n = 0; n < 2 && HexDigit(Peek()) >= 0; ++n) value = value * 16 + HexDigit(Take());
          c = value;
          break;
        }
        default:
          if (c >= '0' && c <= '7') {
            int value = c - '0';
            for (int n = 1; n < 3 && Peek() >= '0' && Peek() <= '7'; ++n) value = value * 8 + (Take() - '0');
            // \101 gives 65; \777 gives 511, cut to 255.
            c = value & 0xFF;
          }
          break;
      }
    }
    if (!Store(c)) return;
  }
  IoLex.text[IoLex.textLength] = 0;
  IoLex.token = close == '"' ? IoTokText : IoTokBracket;
}
}  // namespace

// Empties the buffer, which may hold another file's bytes. insideEntry and linesFrom are left
// alone: set them first if an error in the first token is to carry its line.
void IoLexerStart(i32 handle, u32 position) {
  IoLex.handle = handle;
  IoLex.bufferStart = 0;
  IoLex.bufferFill = 0;
  IoLex.position = position;
  IoLex.line = 1;
  IoLex.token = IoTokEnd;
  IoNextToken();
}

int IoNextToken() {
  IoLex.textLength = 0;
  IoLex.text[0] = 0;
  IoLex.token = IoTokEnd;
  if (IoHasError()) return IoLex.token;
  SkipSpace();
  IoLex.tokenStart = IoLex.position;
  const int c = Peek();
  if (c < 0) return IoLex.token;
  if (IsLetter(c) || c == '_') {
    ReadIdentifier();
  } else if (IsDigit(c)) {
    ReadNumber();
  } else if (c == '"' || c == '[') {
    ReadText(c == '"' ? '"' : ']');
  } else if (IsLead(c) && Peek(1) >= 0) {
    Take();
    // 0x82 0xA0 becomes 0x182A0, which stays below IoTokIdent.
    IoLex.token = 0x10000 | c << 8 | Take();
  } else {
    IoLex.token = Take();
  }
  if (IoHasError()) IoLex.token = IoTokEnd;
  return IoLex.token;
}

void IoLexerError(u16 code, u16 argument) {
  if (IoHasError()) return;
  const u32 before = IoLex.insideEntry && IoLex.linesFrom ? IoLinesBefore(IoLex.handle, IoLex.linesFrom) : 0;
  IoSetError(code, argument, IoLex.insideEntry ? before + IoLex.line : 0);
}

u32 IoLinesBefore(i32 handle, u32 position) {
  u8 buffer[4096];
  u32 lines = 0;
  for (u32 at = 0; at < position;) {
    // Stops exactly at the position: 5000 is read as 4096 and 904 bytes.
    const u32 want = position - at < sizeof buffer ? position - at : static_cast<u32>(sizeof buffer);
    const ssize_t n = pread(handle, buffer, want, at);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) lines += buffer[i] == '\r';
    at += static_cast<u32>(n);
  }
  return lines;
}
