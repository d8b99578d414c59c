// One disassembly line: the instruction at an address read from target
// memory, laid out in fixed columns for the listing, the code area and the
// stop report.
#include <cstring>

#include "core/runtime/code_view_state.h"
#include "core/console/console_output.h"
#include "core/v850/decode_state.h"
#include "core/v850/disassembler.h"
#include "core/target/emulator_error.h"
#include "core/console/hex_digits.h"
#include "core/codeview/listing_commands.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/global_symbols.h"

namespace {
constexpr char kUnreadable[] = "???";
constexpr int kMaxHalfwords = 4;

void CopyText(char* text, size_t size, const char* source) {
  if (text == nullptr || size == 0) return;
  size_t n = std::strlen(source);
  if (n >= size) n = size - 1;
  std::memcpy(text, source, n);
  text[n] = '\0';
}

// Reads halfwords [from, to) of the four at address, +2, +4, +6 into
// DecodeState (0xFFFF where unread) up to the first one that faults;
// returns how many of the four, from the first on, are now read.
int ReadInstructionHalfwords(u32 address, int from, int to, i16* fault) {
  u16* const words[kMaxHalfwords] = {&DecodeState.first, &DecodeState.second, &DecodeState.extra[0],
                                     &DecodeState.extra[1]};
  for (int i = from; i < kMaxHalfwords; ++i) *words[i] = 0xFFFF;
  *fault = 0;
  int readable = from;
  for (int i = from; i < to; ++i) {
    MemoryFault = 0;
    const u16 word = static_cast<u16>(ReadCodeHalf(address + 2u * static_cast<u32>(i)));
    if (MemoryFault != 0) {
      *fault = MemoryFault;
      break;
    }
    *words[i] = word;
    ++readable;
  }
  return readable;
}

int Disassemble(u32 address, char* text, size_t size, bool* unreadable) {
  *unreadable = true;
  if (EmulatorFaulty) {
    CopyText(text, size, kUnreadable);
    return 1;
  }
  // The look-ahead reads past a short instruction may leave the map; only
  // a fault in the instruction's own halfwords counts.
  const i16 saved = MemoryFault;
  // Most instructions are one or two halfwords: the last two are read only
  // for an instruction that needs them, and it is decoded again with them.
  i16 fault = 0;
  int readable = ReadInstructionHalfwords(address, 0, 2, &fault);
  MemoryFault = saved;
  if (readable == 0) {
    MemoryFault = fault;
    CopyText(text, size, kUnreadable);
    return 1;
  }
  // A text that holds any instruction's text is written in place.
  char buffer[kDisassemblyTextSize];
  char* const into = size >= sizeof buffer ? text : buffer;
  int length = DisassembleInstruction(address, into, sizeof buffer);
  if (length > 2 && readable == 2) {
    readable = ReadInstructionHalfwords(address, 2, kMaxHalfwords, &fault);
    MemoryFault = saved;
    length = DisassembleInstruction(address, into, sizeof buffer);
  }
  if (length > readable) {
    MemoryFault = fault;
    CopyText(text, size, kUnreadable);
    return 1;
  }
  if (into != text) CopyText(text, size, buffer);
  *unreadable = false;
  return length;
}
}  // namespace

int DisassembleAt(u32 address, char* text, size_t size) {
  bool unreadable = false;
  return Disassemble(address, text, size, &unreadable);
}

void FormatDisassemblyLine(bool print, char* line, size_t size) {
  char local[kDisassemblyLineSize];
  const u32 address = CodeViewAddress;
  bool unreadable = false;
  // The instruction's text goes straight to its column.
  static_assert(kLineTextColumn + kDisassemblyTextSize <= kDisassemblyLineSize);
  const int length = Disassemble(address, local + kLineTextColumn, kDisassemblyTextSize, &unreadable);
  char* p = local;
  for (int shift = 28; shift >= 0; shift -= 4) *p++ = HexDigitChar(address >> shift);
  *p++ = ' ';
  if (unreadable) {
    std::memcpy(p, FaultyValueMarks(4), 4);
  } else {
    FormatHexWord4(DecodeState.first, p);
  }
  p += 4;
  if (length >= 2) {
    FormatHexWord4(DecodeState.second, p);
  } else {
    std::memset(p, ' ', 4);
  }
  p += 4;
  std::memcpy(p, length > 2 ? "..  " : "    ", 4);
  if (print) ConPutString(local);
  if (line != nullptr) CopyText(line, size, local);
  CodeViewAddress = address + 2u * static_cast<u32>(length);
}

int PrintSymbolLabel(u32 address, bool allowOffset) {
  ConPutChar('\n');
  const char* name = AddressToSymbolText(address, allowOffset ? 1 : 0);
  if (name == nullptr) return 0;
  ConPutString(name);
  ConPutChar(':');
  return 1;
}
