// The memory entry.
#include "core/memory/memory_entry.h"

#include <cstring>

#include "core/memory/char_column.h"
#include "core/runtime/input_calls.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/runtime/pending_input.h"
#include "core/target/float_text.h"
#include "core/console/format_text.h"
#include "core/memory/memory_dump.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/console/screen_services.h"
#include "core/runtime/string_helpers.h"
#include "core/target/target_memory.h"
#include "core/runtime/message_numbers.h"

// Parses lists of values and writes them to target memory item by item. CmdEnter settles the item
// size and start address, then either writes one list at once or runs a prompt that shows the
// current item and takes values, a step or a new address. Both ways, like the window's
// EnterMemoryValues, end in WriteValueList, which parses the whole list before its first write.
// The functions share globals: ParsePointer is the text position, DumpSizeLetter the item format,
// and ErrorWord the failure flag. EnterAddress carries the position from one entry to the next.
u32 EnterAddress = 0;

namespace {
// The Memory window's entry takes a value only when it fits its item,
// unsigned or signed (0x1FF is no byte, -1 is 0xFF); E cuts it to the size.
bool ValuesMustFit = false;
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsFloatLetter(i16 letter) { return letter == 'S' || letter == 'L' || letter == 'T'; }

// True when only blanks follow p.
bool RestIsBlank(const char* p) { return *SkipBlanksIn(p) == 0; }

// Moves over the separator behind an item: blanks, then at most one other
// character (normally ',').
void SkipSeparator() {
  // The blank test must come before SkipBlanks moves the pointer. Behind a blank only a comma is
  // swallowed, so in "1 2" the 2 survives as the next item.
  bool blank = IsBlank(*ParsePointer);
  SkipBlanks();
  char c = *ParsePointer;
  // The end of the text and '/' stay unread, because ParseValueList tests for these two to end the
  // list.
  if (c == 0 || c == '/') return;
  if (!blank || c == ',') {
    ++ParsePointer;
    SkipBlanks();
  }
}

// "'text'" for bytes: each character one value.
int ParseQuotedBytes(u64* out) {
  const char* p = ParsePointer + 1;
  int n = 0;
  for (; *p && *p != '\''; ++p) {
    // Tested before the store, so a 17th character sets ErrorWord instead of landing behind the
    // array.
    if (n == static_cast<int>(ValueListCapacity)) {
      ErrorWord = 1;
      return 0;
    }
    // Going through u8 keeps a character above 0x7F from being sign-extended into the 64-bit
    // value.
    out[n++] = static_cast<u8>(*p);
  }
  // The loop also stops at the end of the text, so a missing closing quote is found here.
  if (*p != '\'') {
    ErrorWord = 1;
    return 0;
  }
  ParsePointer = p + 1;
  const char* rest = SkipBlanks();
  if (*rest != 0 && *rest != '/') {
    ErrorWord = 1;
    return 0;
  }
  return n;
}

// Writes and reads back all 10 bytes; a mismatch sets ErrorWord, which WriteValueList tests after
// each item.
void WriteExtendedVerify(u32 address, double value) {
  u8 bytes[10], back[10];
  DoubleToExtended(value, bytes);
  WriteTargetBlock(bytes, address, sizeof bytes);
  ReadTargetBlock(back, address, sizeof back);
  if (std::memcmp(bytes, back, sizeof bytes) != 0) ErrorWord = 1;
}

// The letter decides what value holds: the single's bits for S, the double's bits for L and T,
// otherwise an integer in the low bits. L hands over the low 32 bits first; T widens the double to
// 10 bytes.
void WriteItem(u32 address, u64 value, i16 letter) {
  switch (letter) {
    case 'W': WriteTargetHalfVerify(address, static_cast<u32>(value)); break;
    case 'D':
    case 'S': WriteTargetWordVerify(address, static_cast<u32>(value)); break;
    case 'L': WriteTargetDouble(address, static_cast<u32>(value), static_cast<u32>(value >> 32)); break;
    case 'T': WriteExtendedVerify(address, BitsToDouble(value)); break;
    default: WriteTargetByteVerify(address, static_cast<u32>(value)); break;
  }
}

const char* ColumnHeader(i16 letter) {
  switch (letter) {
    case 'W': return " asc   oct    dec  hex   data";
    case 'D': return "  asc      oct         dec       hex       data";
    case 'S': return "       float            data";
    case 'L':
    case 'T': return "             float                data";
    default: return "asc oct  dec hex data";
  }
}

// The current value at address in the entry's columns.
void ShowEntryValue(u32 address, i16 letter) {
  u32 size = DumpItemSize(letter);
  u8 bytes[10] = {};
  // Cleared first so that the test below sees only this read's fault.
  MemoryFault = 0;
  ReadTargetBlock(bytes, address, size);
  if (EmulatorFaulty || MemoryFault) {
    MemoryFault = 0;
    ConPutString(FaultyValueMarks(4));
    return;
  }
  char text[FloatTextSize];
  u32 value = 0;
  // The byte at the highest address is the most significant: a W item stored as 34 12 gives
  // 0x1234. L and T do not use this value.
  for (u32 i = size < 4 ? size : 4; i-- > 0;) value = (value << 8) | bytes[i];
  if (IsFloatLetter(letter)) {
    if (letter == 'S')
      FormatDouble(FloatToDouble(value), text, 6);
    else if (letter == 'L')
      FormatDouble(ReadTargetDouble(address), text, 15);
    else
      FormatDouble(ExtendedToDouble(bytes), text, 15);
    ConPutSigned(text);
    return;
  }
  // The characters, most significant byte first.
  u8 high[4];
  // The float letters have returned above; high has room for the integer sizes only.
  for (u32 i = 0; i < size; ++i) high[i] = bytes[size - 1 - i];
  char chars[16];
  FormatCharColumn(chars, high, size);
  if (letter == 'W')
    ConsolePrintf("'%2s' %06lo %6ld %04lx", chars, value, static_cast<i32>(static_cast<int16_t>(value)), value);
  else if (letter == 'D')
    ConsolePrintf("'%4s' %011lo %11ld %08lx", chars, value, value, value);
  else
    ConsolePrintf("'%1s' %03lo %4ld %02lx", chars, value, static_cast<i32>(static_cast<int8_t>(value)), value);
}

// The interactive entry from address on; returns where it ended.
u32 EnterInteractively(u32 address, i16 letter) {
  u32 size = DumpItemSize(letter);
  ConsolePrintf("\naddress  %s", ColumnHeader(letter));
  for (;;) {
    if (ErrorWord) {
      DropPendingInput();
      ErrorWord = 0;
    }
    ConsolePrintf("\n%08lx ", address);
    ShowEntryValue(address, letter);
    ConPutString("  ");
    CommandInput.readCommandLine();
    // Set again in each round, because WriteValueList takes the item format from this global and
    // not from a parameter.
    DumpSizeLetter = letter;
    const char* p = SkipBlanks();
    if (*p == 0) {
      address += size;
    } else if (*p == '.' && RestIsBlank(p + 1)) {
      // '.' and '-' are commands only when they stand alone; "-1" falls through to the value list
      // and is written as a value.
      break;
    } else if (*p == '/') {
      ++ParsePointer;
      u32 target = ParseExpression();
      // Text behind the address makes it bad as well; the same item is then shown again.
      if (ErrorWord || *SkipBlanks() != 0) {
        ErrorWord = 0;
        ReportError(kMsgBadAddress);
      } else {
        address = target;
      }
    } else if (*p == '-' && RestIsBlank(p + 1)) {
      address -= size;
    } else {
      // Moves on by as many items as were written; after a bad list the address is unchanged.
      address = WriteValueList(address);
    }
  }
  return address;
}
}  // namespace

// ErrorWord must be clear on entry, since a stale one ends the list at its first item. An empty
// list returns 0 without an error, and a failure returns the count so far, so callers must test
// ErrorWord and not the number.
int ParseValueList(u64* out) {
  i16 letter = DumpSizeLetter;
  const char* p = SkipBlanks();
  if (*p == 0 || *p == '/') return 0;
  if ((letter == 'B' || letter == 'A') && *p == '\'') return ParseQuotedBytes(out);
  int n = 0;
  for (;;) {
    // A 17th item is refused before anything is stored for it.
    if (n == static_cast<int>(ValueListCapacity)) {
      ErrorWord = 1;
      return n;
    }
    u64 value;
    if (IsFloatLetter(letter)) {
      double d = 0;
      ParseFloat(&d);
      value = letter == 'S' ? DoubleToFloat(d) : DoubleToBits(d);
    } else {
      u32 v = ParseExpression();
      u32 size = DumpItemSize(letter);
      if (size < 4) {
        const u32 mask = (1u << (8 * size)) - 1;
        // For a byte the mask is 0xFF and ~(mask >> 1) is 0xFFFFFF80, so 0 to 255 and -128 to -1
        // pass, while 0x100 and -129 (0xFFFFFF7F) are refused.
        if (ValuesMustFit && v > mask && v < ~(mask >> 1)) ErrorWord = 1;
        value = v & mask;
      } else {
        value = v;
      }
    }
    if (ErrorWord) return n;
    out[n++] = value;
    SkipSeparator();
    if (*ParsePointer == 0 || *ParsePointer == '/') return n;
  }
}

u32 WriteValueList(u32 address) {
  u64 values[ValueListCapacity];
  ErrorWord = 0;
  int n = ParseValueList(values);
  if (ErrorWord) {
    ErrorWord = 0;
    ReportError(kMsgBadData);
    return address;
  }
  i16 letter = DumpSizeLetter;
  u32 size = DumpItemSize(letter);
  for (int i = 0; i < n; ++i) {
    WriteItem(address, values[i], letter);
    // Items before the failing one stay written, and address still points at the failing one, so
    // the entry can resume there.
    if (ErrorWord) {
      ErrorWord = 0;
      MemoryFault = 0;
      ReportError(kMsgVerify);
      break;
    }
    address += size;
  }
  // Also reached after a failed verify, since earlier items may have changed memory.
  if (InsideInterpreter && CommandInput.macroNestingDepth() == 0 && !CommandInput.commandFileOpen()) RequestRefresh();
  return address;
}

void CmdEnter() {
  ParsePointer = CommandLine[0] ? CommandLine + 1 : CommandLine;
  // "ET": the 10-byte extended floats of the Memory window's "T" size.
  if (UpperAscii(*ParsePointer) == 'T') {
    DumpSizeLetter = 'T';
    ++ParsePointer;
  } else {
    ParseSizeLetter();
  }
  i16 letter = DumpSizeLetter;
  u32 address = EnterAddress;
  const char* p = SkipBlanks();
  // "E" and "E,5" both keep the address where the last entry ended.
  if (*p != 0 && *p != ',') {
    address = ParseExpression();
    if (ErrorWord) {
      ErrorWord = 0;
      ReportError(kMsgBadAddress);
      return;
    }
  }
  if (InsideInterpreter && !IsMappedAddress(address)) {
    MemoryFault = 0;
    ConPutChar('\n');
    ReportError(kMsgMapError);
    return;
  }
  p = SkipBlanks();
  if (*p == ',') {
    ++ParsePointer;
    EnterAddress = WriteValueList(address);
    return;
  }
  if (*p != 0) {
    ReportError(kMsgBadAddress);
    return;
  }
  EnterAddress = EnterInteractively(address, letter);
}

// The Memory window's data entry (the synchronous bridge's mode 5).
int MemoryViewSizeCode(const void* view) {
  if (!view) return -1;
  return static_cast<int>(static_cast<const MemoryView*>(view)->sizeIndex);
}

// The caller sets ParsePointer and DumpSizeLetter beforehand. Both guards last only for this call,
// so a later E cuts its values again.
u32 EnterMemoryValues(u32 address) {
  struct Fitting {
    Fitting() { ValuesMustFit = true; }
    ~Fitting() { ValuesMustFit = false; }  // also when an abort leaves the list
  } fitting;
  const WideNumbersRefused wordsFit;  // a 32-bit item's value has no more bits
  return WriteValueList(address);
}
