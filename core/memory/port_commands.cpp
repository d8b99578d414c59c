// "PI" and "PO": peripheral registers read and written once or repeatedly,
// through the raw target accesses (no map test).
#include "core/memory/port_commands.h"

#include <time.h>

#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/console/format_text.h"
#include "core/runtime/input_calls.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/parse.h"
#include "core/target/run_state.h"
#include "core/runtime/string_helpers.h"
#include "core/target/target_memory.h"
#include "core/console/text_screen.h"
#include "core/console/user_break.h"
#include "core/runtime/message_numbers.h"

namespace {

// The port size behind "PI"/"PO": 1, 2 or 4; 0 for a size that ports do
// not have.
u32 ParsePortSize() {
  // Two letters are skipped only when both are present, so the pointer cannot pass the end of the
  // text.
  ParsePointer = CommandLine[0] && CommandLine[1] ? CommandLine + 2 : CommandLine;
  char c = UpperAscii(*ParsePointer);
  // Refused before the last line, which turns every letter except W and D into size 1.
  if (c == 'S' || c == 'L') return 0;
  ParseSizeLetter();
  return DumpSizeLetter == 'W' ? 2 : DumpSizeLetter == 'D' ? 4 : 1;
}

// Works for powers of two only: with size 4 the mask is 3, so 1002 fails and 1004 passes.
bool Aligned(u32 address, u32 size) { return (address & (size - 1)) == 0; }

// ",/X" at the parse pointer (letter case ignored); moves behind it.
bool MatchOption(char letter) {
  // Without a full match, ParsePointer moves over blanks at most. The comma stays unread, so
  // CmdPortIn can go on to take it as the start of an end address.
  const char* p = SkipBlanks();
  if (p[0] != ',') return false;
  p = SkipBlanksIn(p + 1);
  if (p[0] != '/' || UpperAscii(p[1]) != letter) return false;
  ParsePointer = p + 2;
  return true;
}

u32 ReadPort(u32 address, u32 size) {
  if (size == 4) return ReadTargetWordRaw(address);
  if (size == 2) return ReadTargetHalfRaw(address) & 0xFFFF;
  return ReadTargetByteRaw(address) & 0xFF;
}

void WritePort(u32 address, u32 value, u32 size) {
  if (size == 4)
    WriteTargetWordRaw(address, value);
  else if (size == 2)
    WriteTargetHalfRaw(address, value);
  else
    WriteTargetByteRaw(address, value);
}

// The bits most significant first, a blank after every four, the bytes
// separated by one more blank.
void FormatBits(char* out, u32 value, u32 size) {
  // One byte of A5 becomes "1010 0101 ". Four bytes need 4 * 10 characters, 3 extra blanks and the
  // terminator, 44 in all, which fits the 48 of PrintReading.
  u32 n = 0;
  for (u32 byte = size; byte-- > 0;) {
    if (byte + 1 < size) out[n++] = ' ';
    for (int bit = 7; bit >= 0; --bit) {
      out[n++] = ((value >> (8 * byte + static_cast<u32>(bit))) & 1) ? '1' : '0';
      if (bit == 4 || bit == 0) out[n++] = ' ';
    }
  }
  out[n] = 0;
}

void PrintReading(u32 address, u32 size) {
  // The port is read once and the same value is printed in both forms; a second read could return
  // something else.
  u32 value = ReadPort(address, size);
  char bits[48];
  FormatBits(bits, value, size);
  ConsolePrintf("%08lx  ", address);
  if (size == 1)
    ConsolePrintf("  %02x        %s", value, bits);
  else if (size == 2)
    ConsolePrintf(" %04x       %s", value, bits);
  else
    ConsolePrintf("%08lx   %s", value, bits);
}

void SleepOneMillisecond() {
  timespec t{0, 1000000};
  nanosleep(&t, nullptr);
}

// The command area's screen mode of a repeat that rewrites one line, put
// back however the command ends.
struct DirectScreenScope {
  // Initialised before the constructor body runs, so it holds the mode that was set before.
  u16 saved = ScreenArea;
  DirectScreenScope() { ScreenArea = AreaCode; }
  ~DirectScreenScope() { ScreenArea = saved; }
};
}  // namespace

void PrintErase(int n) {
  for (int i = 0; i < n; ++i) ConPutString("\b \b");
}

void CmdPortIn() {
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return;
  }
  u32 size = ParsePortSize();
  bool bad = size == 0;
  u32 address = 0;
  u64 end = 0;
  bool list = false, repeat = false, newLines = false;
  if (!bad) {
    address = ParseExpression();
    if (ErrorWord) bad = true;
  }
  if (!bad) {
    // The option is tried before the end address, because both begin with a comma. "/S" counts
    // only behind "/C".
    if (MatchOption('C')) {
      repeat = true;
      newLines = MatchOption('S');
    } else if (*SkipBlanks() == ',') {
      ++ParsePointer;
      end = ParseExpression();
      list = true;
      if (ErrorWord || end < address) bad = true;
    }
    // Testing the first address is enough, since a list advances by size and stays aligned.
    if (*SkipBlanks() != 0 || !Aligned(address, size)) bad = true;
  }
  if (bad) {
    ErrorWord = 0;
    ReportError(kMsgBadAddress);
    return;
  }
  ConPutString("\naddress  : data     : bit data\n");
  if (list) {
    // 64 bits let a pass FFFFFFFF; a 32-bit address would wrap to 0 and a list ending there would
    // never finish.
    for (u64 a = address; a <= end; a += size) {
      PrintReading(static_cast<u32>(a), size);
      ConPutChar('\n');
      // The keyboard is asked only when another reading follows.
      if (a + size <= end && CheckUserBreak()) break;
    }
    return;
  }
  if (!repeat) {
    PrintReading(address, size);
    return;
  }
  ResetPollTimer();
  if (newLines) {
    // The port is read at least once, even when a key is already waiting.
    do {
      PrintReading(address, size);
      ConPutChar('\n');
    } while (!CommandInput.takePolledKey());
    return;
  }
  {
    DirectScreenScope direct;
    do {
      PrintReading(address, size);
      // Returns to the start of the line, so the next reading overwrites this one. The scope ends
      // before the newline below, which is printed in the restored mode.
      ConPutChar('\r');
    } while (!CommandInput.takePolledKey());
  }
  ConPutChar('\n');
}

void CmdPortOut() {
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return;
  }
  u32 size = ParsePortSize();
  if (size == 0) {
    ReportError(kMsgBadAddress);
    return;
  }
  // All operands are parsed before the first write. Faults up to the address give the address
  // message, later ones the data message.
  u32 address = ParseExpression();
  if (ErrorWord || !Aligned(address, size)) {
    ErrorWord = 0;
    ReportError(kMsgBadAddress);
    return;
  }
  bool bad = *SkipBlanks() != ',';
  u32 value = 0;
  bool repeat = false;
  u32 delay = 1;
  if (!bad) {
    ++ParsePointer;
    value = ParseExpression();
    if (ErrorWord) bad = true;
  }
  if (!bad && MatchOption('C')) {
    repeat = true;
    const char* p = SkipBlanks();
    // The delay may follow "/C" with or without a comma. It is a decimal number of milliseconds, 1
    // when left out.
    if (*p == ',') p = SkipBlanksIn(p + 1);
    ParsePointer = p;
    if (*p) {
      delay = ParseDecimal();
      if (ErrorWord) bad = true;
    }
  }
  if (!bad && *SkipBlanks() != 0) bad = true;
  if (bad) {
    ErrorWord = 0;
    ReportError(kMsgBadData);
    return;
  }
  if (!repeat) {
    WritePort(address, value, size);
    return;
  }
  ResetPollTimer();
  for (;;) {
    WritePort(address, value, size);
    for (u32 ms = 0; ms < delay; ++ms) {
      SleepOneMillisecond();
      // Polled after each millisecond, so a key ends even a long delay early.
      if (CommandInput.takePolledKey()) return;
    }
    // With a delay of 0 the loop above never runs, and without this poll the repeat could not be
    // stopped.
    if (delay == 0 && CommandInput.takePolledKey()) return;
  }
}
