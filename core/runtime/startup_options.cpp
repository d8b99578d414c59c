// The core's start-up options and the state they set.
#include "core/runtime/startup_options.h"

#include "core/host/file_name_case.h"
#include "core/runtime/file_name_operand.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"

u32 DebugAreaScale = 65536;
u32 MacroStoreSize = 2048;
char DefaultSourceExtension[DefaultSourceExtensionSize] = ".C";
i16 TabWidth = 8;
i16 ObjectKind = 16;
i16 DirectoryNamesFlag = 0;
i16 FrameRegister = 0;
u16 PrologueAddiPattern = 0;
u16 PrologueMovPattern = 0;
i32 EmulatorInterfaceNumber = 0;
i16 SetupOnQuitOption = 0;
i16 ExecOptionBits = 0x40;
i16 KeyFileMode = KeyFileNone;
i16 KeyRecordFile = 0;
i16 KeyPlaybackFile = 0;
char KeyFileName[OptionFileNameSize];
char LoadFileName[OptionFileNameSize];
i16 LoadFileGiven = 0;
const char* SourceDirList = nullptr;
i16 VezoKeyBinding = 0;

namespace {
// Name characters: above blank and below 0x80 (Shift-JIS bytes stop a name
// as a blank does).
bool IsNameChar(char c) { return static_cast<u8>(c) > ' ' && static_cast<u8>(c) < 0x80; }

void Fail() { ErrorWord = 1; }

// A number operand, read as the command parser reads a decimal operand; a
// number of more than 32 bits is the option error, never taken modulo 2^32.
u32 ParseOptionNumber() {
  const char* p = SkipBlanks();
  u32 radix = 10;
  if (*p == '$') radix = 16, ++p;
  else if (*p == '@') radix = 2, ++p;
  else if (*p == '!') ++p;
  u64 value = 0;
  for (;; ++p) {
    const char c = UpperAscii(*p);
    u32 digit;
    if (c >= '0' && c <= '9') digit = static_cast<u32>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<u32>(c - 'A' + 10);
    else break;
    if (digit >= radix) break;
    value = value * radix + digit;
    if (value > 0xFFFFFFFFull) {
      Fail();
      return 0;
    }
  }
  return ParseDecimal();
}

// Copies a name up to the first blank or control character into out;
// a name that does not fit is an error.
void ReadName(char* out, u32 size) {
  u32 n = 0;
  while (IsNameChar(*ParsePointer)) {
    if (n + 1 >= size) {
      out[0] = 0;
      Fail();
      return;
    }
    out[n++] = *ParsePointer++;
  }
  out[n] = 0;
}

// A name or list: in double quotes (blanks allowed, a missing closing quote
// ends it at the end of the text) or up to the first blank or control
// character.
void ReadQuotedOrWord(char* out, u32 size) {
  if (*ParsePointer != '"') {
    ReadName(out, size);
    return;
  }
  ++ParsePointer;
  u32 n = 0;
  while (*ParsePointer && *ParsePointer != '"') {
    if (n + 1 >= size) {
      out[0] = 0;
      Fail();
      return;
    }
    out[n++] = *ParsePointer++;
  }
  if (*ParsePointer == '"') ++ParsePointer;
  out[n] = 0;
}

bool IsSeparator(char c) { return c == ',' || c == ';'; }

void ParseAreaSizes() {
  if (!IsSeparator(*ParsePointer)) {
    u32 n = ParseOptionNumber();
    if (ErrorWord) return;
    if (n > DebugAreaOptionLimit) return Fail();
    DebugAreaScale = n ? n * 64 : 2048;
  }
  if (!IsSeparator(*ParsePointer)) return;
  ++ParsePointer;
  if (!IsSeparator(*ParsePointer) && *ParsePointer && *ParsePointer != ' ') {
    u32 m = ParseOptionNumber();
    if (ErrorWord) return;
    if (m > MacroStoreOptionLimit) return Fail();
    MacroStoreSize = m * 64 < 192 ? 192 : m * 64;
  }
  while (IsSeparator(*ParsePointer)) {  // further numbers are read and ignored
    ++ParsePointer;
    if (!IsSeparator(*ParsePointer) && *ParsePointer && *ParsePointer != ' ') ParseOptionNumber();
    if (ErrorWord) return;
  }
}

void ParseExtension() {
  if (static_cast<u8>(*ParsePointer) <= ' ') return;
  char ext[DefaultSourceExtensionSize];
  ext[0] = '.';
  u32 n = 1;
  while (IsNameChar(*ParsePointer)) {
    if (n >= 9) return Fail();  // at most 8 characters behind the dot
    ext[n++] = *ParsePointer++;
  }
  if (n == 1) return;
  ext[n] = 0;
  StrCopyBounded(DefaultSourceExtension, sizeof DefaultSourceExtension, ext);
}

// The list, or '$' and the file that holds it, may stand behind blanks as
// the key files' names do; an option with neither is an error, never an
// empty list that would leave the directory to be taken as the program.
void ParseSourceDirs() {
  SharedTextBuffer[0] = 0;
  SkipBlanks();
  if (static_cast<u8>(*ParsePointer) <= ' ' || *ParsePointer == '-') return Fail();
  if (*ParsePointer == '$') {
    ++ParsePointer;
    SkipBlanks();
    char name[OptionFileNameSize];
    ReadQuotedOrWord(name, sizeof name);
    if (ErrorWord) return;
    i32 n = ReadWholeFileNoCase(name, SharedTextBuffer, SharedTextBufferSize);
    if (n <= 0) {
      SharedTextBuffer[0] = 0;
      return Fail();
    }
    // The list ends at its first line end.
    for (char* p = SharedTextBuffer; *p; ++p)
      if (*p == '\r' || *p == '\n') {
        *p = 0;
        break;
      }
    return;
  }
  ReadQuotedOrWord(SharedTextBuffer, SharedTextBufferSize);
}

void ParseTabWidth() {
  u32 n = ParseOptionNumber();
  if (ErrorWord) return;
  if (n < 1 || n > 16) return Fail();
  TabWidth = static_cast<i16>(n);
}

void ParseObjectKind() {
  char c = *ParsePointer;
  if (c == 0 || c == ' ' || c == '\t') {
    ObjectKind = 16;
    return;
  }
  ++ParsePointer;
  switch (UpperAscii(c)) {
    case 'C':
      ObjectKind = 1;
      if (UpperAscii(*ParsePointer) == 'W') ObjectKind = 5, ++ParsePointer;
      FrameRegister = 3;
      break;
    case 'G':
      ObjectKind = 4;
      if (UpperAscii(*ParsePointer) == 'X') DirectoryNamesFlag = 1, ++ParsePointer;
      FrameRegister = 3;
      break;
    case 'N':
      ObjectKind = 3;
      FrameRegister = 3;
      break;
    default:
      break;
  }
  if (UpperAscii(*ParsePointer) == 'R') {
    ++ParsePointer;
    u32 r = ParseOptionNumber();
    if (ErrorWord) return;
    if (r > 31) return Fail();
    FrameRegister = static_cast<i16>(r);
  }
  u32 r = FrameRegister == 3 ? 29 : static_cast<u32>(FrameRegister);
  PrologueAddiPattern = static_cast<u16>(r * 2048 + 0x603);
  PrologueMovPattern = static_cast<u16>(r * 2048 + 3);
}

// One option behind its '-'.
void ParseOneOption() {
  char letter = UpperAscii(*ParsePointer);
  switch (letter) {
    case 'B':
    case 'G':
      ++ParsePointer;
      return ParseAreaSizes();
    case 'E':
      ++ParsePointer;
      return ParseExtension();
    case 'J':
    case 'N':
      ++ParsePointer;
      return;
    case 'Q':
      ++ParsePointer;
      SetupOnQuitOption = 1;
      return;
    case 'K':
    case 'L': {
      if (MatchKeyword(letter == 'K' ? "KEY" : "LOG")) return Fail();
      SkipBlanks();
      ReadQuotedOrWord(KeyFileName, sizeof KeyFileName);
      KeyFileMode = letter == 'K' ? KeyFilePlayback : KeyFileRecord;
      return;
    }
    case 'Z': {
      if (MatchKeyword("ZYN")) return Fail();
      u32 n = ParseOptionNumber();
      if (ErrorWord) return;
      EmulatorInterfaceNumber = n > 3 ? 0 : static_cast<i32>(n);
      return;
    }
    case 'S':
      if (MatchKeyword("SD")) return Fail();
      return ParseSourceDirs();
    case 'T':
      if (MatchKeyword("TAB") == 0) return ParseTabWidth();
      if (MatchKeyword("TSR") == 0) return;
      ++ParsePointer;
      if (MatchKeyword("VEZO") == 0) VezoKeyBinding = 1;
      return;
    case 'X':
      ++ParsePointer;
      return ParseObjectKind();
    default:
      return Fail();
  }
}
}  // namespace

void ResetStartupOptions() {
  DebugAreaScale = DefaultDebugAreaScale;
  MacroStoreSize = 2048;
  StrCopyBounded(DefaultSourceExtension, sizeof DefaultSourceExtension, ".C");
  TabWidth = 8;
  ObjectKind = 16;
  DirectoryNamesFlag = 0;
  FrameRegister = 0;
  PrologueAddiPattern = PrologueMovPattern = 0;
  EmulatorInterfaceNumber = 0;
  SetupOnQuitOption = 0;
  ExecOptionBits = 0x40;
  KeyFileMode = KeyFileNone;
  KeyRecordFile = KeyPlaybackFile = 0;
  KeyFileName[0] = 0;
  LoadFileName[0] = 0;
  LoadFileGiven = 0;
  SourceDirList = nullptr;
  VezoKeyBinding = 0;
}

const char* ParseStartupOptions() {
  for (;;) {
    const char* start = SkipBlanks();
    if (!*start) return nullptr;
    if (*start != '-') {
      // the rest of the text, or a name in double quotes without them
      if (StrLength(start) >= sizeof LoadFileName ||
          ParseFileName(start, LoadFileName, sizeof LoadFileName, FileNameToEnd) == nullptr) {
        LoadFileName[0] = 0;
        ErrorWord = 1;
        return start;
      }
      LoadFileGiven = 1;
      return nullptr;
    }
    ++ParsePointer;
    ParseOneOption();
    if (ErrorWord) return start;
  }
}
