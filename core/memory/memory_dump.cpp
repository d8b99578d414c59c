// The memory dump.
#include "core/memory/memory_dump.h"

#include "core/runtime/abort_point.h"
#include "core/memory/char_column.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/target/float_text.h"
#include "core/console/format_text.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/runtime/string_helpers.h"
#include "core/target/target_memory.h"
#include "core/console/text_screen.h"
#include "core/console/user_break.h"
#include "core/runtime/message_numbers.h"
#include "debuginfo/store/global_symbols.h"

// Reads target memory and lays it out as lines of numbers, floats or characters. CmdDump goes
// through DumpCommandCore, which parses the operands and either stores them for a memory watch or
// calls DumpLine until the range ends or something stops it. FormatMemoryLine runs the same
// DumpLine into a capture buffer for the Memory window. DumpLine takes its size letter from the
// global DumpSizeLetter, which must be set beforehand, while LastDump and NextDumpAddress let a
// bare D carry on.
const char* const DumpFormatTable[9] = {"%02lx ", "%04lx ", "%08lx ",  "%4ld ",  "%6ld ",
                                        "%11ld ", "%03lo ", "%06lo ", "%011lo "};
const u8 DumpDefaultItems[9] = {16, 8, 4, 8, 4, 4, 8, 4, 4};
const u8 DumpFieldWidths[9] = {2, 4, 8, 4, 6, 11, 3, 6, 11};
const char MemoryViewLetters[8] = "BWDSLTA";

DumpParams LastDumpParams = {0, 0, 0, 16, 'B'};
u32 NextDumpAddress = 0;

namespace {
constexpr u32 kLineBytesMax = 256;
// The most items a Memory-window line of bytes, halfwords or words takes.
constexpr u32 kWindowItemsMax = 32;

// What the last "D" left for a "D" without operands.
struct DumpState {
  u16 radixIndex;
  u32 format;
  u32 itemsPerLine;
  i16 sizeLetter;
};
DumpState LastDump = {0, 0, 16, 'B'};
// Set by DumpLine when a command's line started outside the memory map.
bool LineMapError = false;


// Bytes, characters and floats share column 0; adding the result to a radix index of 0, 3 or 6
// gives the index into the format tables.
u32 SizeColumn(i16 letter) { return letter == 'W' ? 1 : letter == 'D' ? 2 : 0; }
bool IsFloatLetter(i16 letter) { return letter == 'S' || letter == 'L' || letter == 'T'; }

// The characters a line's values take, for the question marks of a faulty
// emulator.
u32 LineWidth(i16 letter, int radixIndex, u32 count, int kind) {
  u32 size = DumpItemSize(letter);
  if (letter == 'A') return count;
  if (IsFloatLetter(letter)) return (kind == DumpKindCommand ? 3 * size : 0) + (letter == 'S' ? 17 : 27);
  u32 width = DumpFieldWidths[radixIndex + SizeColumn(letter)];
  // Each value takes its width and a blank, and an even count has one more blank in the middle.
  // Sixteen hexadecimal bytes give 16 * 3 + 1 = 49; a command line adds a blank and 16 characters,
  // making 66.
  u32 n = count * (width + 1) + (count > 1 && count % 2 == 0 ? 1 : 0);
  if (kind == DumpKindCommand) n += 1 + count * size;
  return n;
}

// The text of one value as its DumpFormatTable entry gives it, with the
// blank after it, at out; returns the end. Hexadecimal and octal fill with
// zeros, decimal is signed and filled with blanks; the width is the least.
char* PutDumpField(char* out, u32 value, u32 format) {
  // The tables hold three sizes per radix, so format 4 is decimal (4 / 3 = 1) with a least width
  // of 6.
  const u32 radix = format / 3;  // hexadecimal, decimal, octal
  const bool negative = radix == 1 && static_cast<i32>(value) < 0;
  char scratch[13];
  // The digits end at scratch + 12, so their length is the distance from the returned start.
  // Negating as unsigned also gives the right magnitude for 80000000.
  const char* digits =
      ConvertNumber(scratch + 12, negative ? 0u - value : value, radix == 0 ? 16 : radix == 1 ? 10 : 8, negative);
  const u32 length = static_cast<u32>(scratch + 12 - digits);
  for (u32 n = length; n < DumpFieldWidths[format]; ++n) *out++ = radix == 1 ? ' ' : '0';
  while (*digits) *out++ = *digits++;
  *out++ = ' ';
  return out;
}

// The address that opens a line, as "%08lx".
char* PutDumpAddress(char* out, u32 address) {
  static const char digits[] = "0123456789ABCDEF";
  for (int shift = 28; shift >= 0; shift -= 4) *out++ = digits[(address >> shift) & 0xF];
  return out;
}

u32 LittleEndian(const u8* bytes, u32 size) {
  u32 v = 0;
  // Starts at the highest byte, so 34 12 becomes 1234 on any host.
  for (u32 i = size; i-- > 0;) v = (v << 8) | bytes[i];
  return v;
}

void PrintFloatItem(const u8* bytes, i16 letter) {
  char text[FloatTextSize];
  if (letter == 'S')
    FormatDouble(FloatToDouble(LittleEndian(bytes, 4)), text, 6);
  else if (letter == 'L')
    FormatDouble(WordsToDouble(LittleEndian(bytes, 4), LittleEndian(bytes + 4, 4)), text, 15);
  else
    FormatDouble(ExtendedToDouble(bytes), text, 15);
  ConPutSigned(text);
}

bool ParseRadixOption(u16* radixIndex) {
  if (*ParsePointer != '/') return false;
  char c = UpperAscii(ParsePointer[1]);
  char after = ParsePointer[2];
  // The option letter must end its field, so /HX is refused. ParsePointer moves only once the
  // option is accepted.
  if (after != 0 && after != ',' && after != ' ' && after != '\t') return false;
  if (c == 'H')
    *radixIndex = 0;
  else if (c == 'D')
    *radixIndex = 3;
  else if (c == 'O')
    *radixIndex = 6;
  else
    return false;
  ParsePointer += 2;
  return true;
}

// A command's size letter: "A" and "T" here, the others by ParseSizeLetter.
// True when a letter was given.
bool ParseDumpSizeLetter() {
  char c = UpperAscii(*ParsePointer);
  if (c == 'A' || c == 'T') {
    DumpSizeLetter = c;
    ++ParsePointer;
    return true;
  }
  // Decided before ParseSizeLetter runs, since that call may move ParsePointer past the letter.
  bool given = c == 'B' || c == 'W' || c == 'D' || c == 'S' || c == 'L';
  ParseSizeLetter();
  return given;
}

struct DumpOperands {
  u32 start;
  u32 end;
  bool haveEnd;
  u32 count;
  u16 radixIndex;
};

// The operands behind the size letter; false after a parse error.
bool ParseDumpOperands(int mode, bool letterGiven, DumpOperands* ops) {
  const char* p = SkipBlanks();
  // Only a D with neither letter nor operands takes over the last letter and item count. The radix
  // carries over in any case until an option changes it.
  bool continuing = *p == 0 && !letterGiven && mode == DumpModeCommand;
  ops->radixIndex = LastDump.radixIndex;
  if (continuing) DumpSizeLetter = LastDump.sizeLetter;
  if (*p == 0 || *p == ',') {
    // A watch needs an explicit start; only the command may continue at NextDumpAddress.
    if (mode == DumpModeWatch) return false;
    ops->start = NextDumpAddress;
  } else {
    ops->start = ParseExpression();
    if (ErrorWord) return false;
  }
  bool haveCount = false;
  ops->haveEnd = false;
  ops->count = 0;
  bool optionSeen = false;
  // Field 1 is the end address and field 2 the count; either may be empty. In "1000,,8" field 1 is
  // skipped and 8 becomes the count. A radix option may stand in any field but must be the last.
  for (int field = 1; *SkipBlanks() == ','; ++field) {
    ++ParsePointer;
    const char* q = SkipBlanks();
    if (optionSeen) return false;
    if (*q == '/') {
      if (!ParseRadixOption(&ops->radixIndex)) return false;
      optionSeen = true;
      continue;
    }
    if (*q == ',' || *q == 0) {
      if (field > 2) return false;
      continue;
    }
    if (field == 1) {
      ops->end = ParseExpression();
      if (ErrorWord) return false;
      ops->haveEnd = true;
      // A watch does not store the end address, so the order is checked only for the command.
      if (mode == DumpModeCommand && ops->end < ops->start) return false;
    } else if (field == 2) {
      ops->count = ParseDecimal();
      if (ErrorWord) return false;
      haveCount = true;
    } else {
      return false;
    }
  }
  if (*SkipBlanks() != 0) return false;
  i16 letter = DumpSizeLetter;
  u32 column = SizeColumn(letter);
  if (!haveCount) {
    if (continuing)
      ops->count = LastDump.itemsPerLine;
    else if (letter == 'A')
      ops->count = 32;
    else if (IsFloatLetter(letter) || mode == DumpModeWatch)
      ops->count = 1;
    else
      ops->count = DumpDefaultItems[ops->radixIndex + column];
  }
  u32 limit = letter == 'A' ? 128 : 32;
  if (ops->count == 0 || ops->count > limit) return false;
  // Done after the limit check, so an out-of-range count is still an error for floats.
  if (IsFloatLetter(letter)) ops->count = 1;  // one value a line
  return true;
}
}  // namespace

u32 DumpItemSize(i16 letter) {
  switch (letter) {
    case 'W': return 2;
    case 'D':
    case 'S': return 4;
    case 'L': return 8;
    case 'T': return 10;
    // Covers A, B and unknown letters; the result is never 0, so DumpLine can divide by it.
    default: return 1;
  }
}

void CmdDump() {
  // Steps over the command letter, but stays on the NUL of an empty line.
  ParsePointer = CommandLine[0] ? CommandLine + 1 : CommandLine;
  DumpCommandCore(DumpModeCommand);
}

void DumpCommandCore(int mode) {
  bool letterGiven = ParseDumpSizeLetter();
  if (DumpSizeLetter == 'T' && mode == DumpModeWatch) {
    ReportError(kMsgBadFormat);
    return;
  }
  DumpOperands ops{};
  // On failure LastDump and NextDumpAddress stay as they were, though DumpSizeLetter may already
  // have changed.
  if (!ParseDumpOperands(mode, letterGiven, &ops)) {
    ErrorWord = 0;
    ReportError(kMsgBadAddress);
    return;
  }
  i16 letter = DumpSizeLetter;
  u32 format = ops.radixIndex + SizeColumn(letter);
  if (mode == DumpModeWatch) {
    LastDumpParams = {ops.start, ops.radixIndex, format, ops.count, letter};
    return;
  }
  u32 lineBytes = ops.count * DumpItemSize(letter);
  u64 end = ops.end;
  if (!ops.haveEnd) {
    u32 lines = (ConsoleOutputOn && ScreenArea == AreaCommand) ? 1 : 8;
    // The end is inclusive: start 1000 with 8 lines of 16 bytes ends at 107F. The 64-bit sum lets
    // a range past the top of memory be cut to FFFFFFFF instead of wrapping.
    end = static_cast<u64>(ops.start) + static_cast<u64>(lines) * lineBytes - 1;
    if (end > 0xFFFFFFFFull) end = 0xFFFFFFFFull;
  }
  // A 64-bit address can pass FFFFFFFF and end the loop; a 32-bit one would wrap to 0 and never
  // exceed that end.
  u64 address = ops.start;
  MemoryFault = 0;
  while (address <= end) {
    u32 next = DumpLine(static_cast<u32>(address), ops.radixIndex, format, ops.count, DumpKindCommand);
    if (LineMapError) break;  // the line stays the next one to dump
    // Advanced before the fault test, so after an unreadable item the next D starts on the
    // following line.
    address += lineBytes;
    (void)next;
    if (MemoryFault) break;
    // The break is polled only when another line is due.
    if (address <= end && CheckUserBreak()) break;
  }
  // The cast wraps, so after the line at FFFFFFF0 with 16 bytes the next dump starts at 0.
  NextDumpAddress = static_cast<u32>(address);
  LastDump = {ops.radixIndex, format, ops.count, letter};
}

// Prints one line for the command, a watch or the window; kind selects the prefix and which extras
// follow. Unusable radix, format and count values are replaced or clipped first, so that the line
// fits its buffers.
u32 DumpLine(u32 address, int radixIndex, u32 format, u32 count, int kind) {
  LineMapError = false;
  i16 letter = DumpSizeLetter;
  u32 size = DumpItemSize(letter);
  if (radixIndex != 3 && radixIndex != 6) radixIndex = 0;
  if (format > 8) format = static_cast<u32>(radixIndex) + SizeColumn(letter);
  if (count == 0) count = 1;
  if (count > kLineBytesMax / size) count = kLineBytesMax / size;
  if (InsideInterpreter && !ServiceActive && kind == DumpKindCommand && !IsMappedAddress(address)) {
    MemoryFault = 0;
    ConPutChar('\n');
    ReportError(kMsgMapError);
    LineMapError = true;
    // This value is no next address; the caller recognises the case by LineMapError.
    return address - 1;
  }
  // The line's text up to its character column is put out in pieces: at
  // the end, or before the marks of an item that cannot be read.
  // the widest: one byte an item in a format of eleven places
  char text[16 + kLineBytesMax * 12 + 2];
  char* end = text;
  if (kind == DumpKindCommand) {
    *end++ = '\n';
    end = PutDumpAddress(end, address);
    *end++ = ' ';
  } else if (kind >= DumpKindMarked) {
    end = PutDumpAddress(end, address);
    // Kind 83 hexadecimal gives mark 3 and "+3"; a mark of 16 gives "+*".
    u32 mark = static_cast<u32>(kind - DumpKindMarked);
    *end++ = '+';
    *end++ = mark < 16 ? "0123456789ABCDEF"[mark] : '*';
  } else {
    end = PutDumpAddress(end, address);
    *end++ = ' ';
    if (kind == DumpKindWindow) *end++ = ' ';
  }
  *end++ = ' ';
  // Must run before anything is written straight to the console, or that output would appear ahead
  // of the text still held here.
  auto flush = [&] {
    *end = 0;
    ConPutString(text);
    end = text;
  };

  u32 lineBytes = count * size;
  u8 bytes[kLineBytesMax];
  MemoryFault = 0;
  ReadTargetBlock(bytes, address, lineBytes);
  const u32 next = address + lineBytes;
  if (EmulatorFaulty) {
    flush();
    ConPutString(FaultyValueMarks(4));
    // The four marks are padded with blanks to the width a normal line would have.
    u32 width = LineWidth(letter, radixIndex, count, kind);
    for (u32 i = 4; i < width; ++i) ConPutChar(' ');
    return next;
  }
  // A line that could not be read whole is read item by item, so that the
  // items before the first failing one still show.
  bool blockFailed = MemoryFault != 0;
  CharColumn column;
  BeginCharColumn(&column);
  for (u32 i = 0; i < count; ++i) {
    u8* item = bytes + i * size;
    if (blockFailed) {
      // Cleared for each item, so that a fault seen after the read belongs to this item alone.
      MemoryFault = 0;
      ReadTargetBlock(item, address + i * size, size);
      if (MemoryFault) {
        flush();
        ConPutString(FaultyValueMarks(4));
        // MemoryFault stays set here, and that is what ends the loop in DumpCommandCore. The
        // character column is dropped.
        return next;
      }
    }
    if (letter == 'A') {
      AddCharColumnByte(&column, item[0]);
      continue;
    }
    if (IsFloatLetter(letter)) {
      // The command shows a float's raw bytes in memory order before its value; the window and
      // watch lines leave them out.
      if (kind == DumpKindCommand)
        for (u32 b = 0; b < size; ++b) end = PutDumpField(end, item[b], 0);
      flush();
      PrintFloatItem(item, letter);
      continue;
    }
    u32 value = LittleEndian(item, size);
    // Sign extension makes the byte FF print as -1 instead of 255; a full word already has its
    // sign in place.
    if (radixIndex == 3 && size == 1) value = static_cast<u32>(static_cast<i32>(static_cast<int8_t>(value)));
    if (radixIndex == 3 && size == 2) value = static_cast<u32>(static_cast<i32>(static_cast<int16_t>(value)));
    end = PutDumpField(end, value, format);
    if (count % 2 == 0 && i + 1 == count / 2) *end++ = ' ';
    if (kind == DumpKindCommand)
      for (u32 b = 0; b < size; ++b) AddCharColumnByte(&column, item[b]);
  }
  flush();
  // Each item could be read on its own, so the failed block read does not count as a fault and the
  // dump goes on.
  if (blockFailed) MemoryFault = 0;
  if (letter == 'A') {
    ConPutString(column.text);
  } else if (kind == DumpKindCommand && !IsFloatLetter(letter)) {
    ConPutChar(' ');
    ConPutString(column.text);
  }
  if (kind == DumpKindSymbol) {
    const char* name = AddressToSymbolText(address, 0);
    if (name) {
      ConPutChar(' ');
      ConPutString(name);
    }
  }
  return next;
}

// Borrows the console and dump globals for one line: they are saved, redirected to the buffer and
// put back, so a window redraw does not disturb the command side. Returns 0 with an empty text
// while a message is pending.
u32 FormatMemoryLine(char* out, u32 size, u32 row, MemoryView* view, int mark) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  if (PendingMessageId || !view) return 0;
  const i16 savedError = ErrorWord;
  const i16 savedLetter = DumpSizeLetter;
  const i16 savedFault = MemoryFault;
  // An index beyond the seven letters falls back to bytes.
  u32 index = view->sizeIndex < 7 ? view->sizeIndex : 0;
  i16 letter = MemoryViewLetters[index];
  DumpSizeLetter = letter;
  if (view->recompute) {
    u32 radix = view->radixIndex == 3 || view->radixIndex == 6 ? view->radixIndex : 0;
    view->radixIndex = static_cast<u8>(radix);
    view->itemSize = DumpItemSize(letter);
    if (letter == 'A') {
      view->format = 0;
      view->itemWidth = 1;
      if (view->itemsPerLine == 0 || view->itemsPerLine > 128) view->itemsPerLine = 32;
    } else if (IsFloatLetter(letter)) {
      view->format = radix;
      view->itemWidth = letter == 'S' ? 13 : 23;
      view->itemsPerLine = 1;
    } else {
      view->format = radix + SizeColumn(letter);
      view->itemWidth = DumpFieldWidths[view->format];
      // a count the window was given stays; 0 asks for the default
      if (view->itemsPerLine == 0 || view->itemsPerLine > kWindowItemsMax)
        view->itemsPerLine = DumpDefaultItems[view->format];
    }
    if (view->recompute == 2) {
      view->recompute = 1;
      // Only the size letter has been changed so far, so it alone is restored on this early
      // return.
      DumpSizeLetter = savedLetter;
      return view->itemsPerLine;
    }
    view->recompute = 0;
  }
  const u8 savedOutputOn = ConsoleOutputOn;
  const u16 savedArea = ScreenArea;
  // The line goes only into the buffer: not to the screen, the output
  // history or the log.
  ConsoleOutputOn = 0;
  ScreenArea = AreaCommand;
  const u16 savedLog = OutputLogHandle;
  OutputLogHandle = 0;
  BeginCaptureBuffer(out, size);
  // Row 2 of a view at 1000 with 16 one-byte items starts at 1000 + 20 hexadecimal = 1020. The
  // cast below wraps past the top of memory.
  u64 address = view->start + static_cast<u64>(row) * view->itemsPerLine * view->itemSize;
  int kind = mark < 0 ? DumpKindWindow : DumpKindMarked + (mark < 16 ? mark : 16);
  // The restores below have to run even if the read aborts; otherwise console output and the log
  // would stay switched off.
  RunAbortBracket([&] {
    DumpLine(static_cast<u32>(address), view->radixIndex, view->format, view->itemsPerLine, kind);
  });
  // Capture ends before output is switched back on, so the calls stay paired inside the redirected
  // stretch.
  u32 length = EndCaptureBuffer();
  OutputLogHandle = savedLog;
  ScreenArea = savedArea;
  ConsoleOutputOn = savedOutputOn;
  DumpSizeLetter = savedLetter;
  ErrorWord = savedError;
  MemoryFault = savedFault;
  return length;
}

void ResetMemoryDumpState() {
  // Must match the initial values of these variables; DumpSizeLetter is not touched.
  LastDump = {0, 0, 16, 'B'};
  LastDumpParams = {0, 0, 0, 16, 'B'};
  NextDumpAddress = 0;
}
