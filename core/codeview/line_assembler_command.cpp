// "A": assembles V850 instructions line by line into target memory, with
// labels, symbol assignments, comments, ORG and the DW/DD data lines.
#include "core/codeview/line_assembler_command.h"
#include <cstring>

#include "core/runtime/abort_with_error.h"
#include "core/v850/assembler.h"
#include "core/v850/assembly_line_scan.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/v850/decode_state.h"
#include "core/codeview/code_area.h"
#include "core/console/format_text.h"
#include "core/codeview/listing_commands.h"
#include "core/runtime/input_calls.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/console/screen_services.h"
#include "core/target/target_memory.h"
#include "core/runtime/message_numbers.h"
#include "debuginfo/store/global_symbols.h"

u32 AssembleAddress = 0;

namespace {
constexpr u32 kValueListLimit = 16;
constexpr size_t kSymbolNameSize = 256;

enum class Step { SameAddress, Moved, End };

bool MacroOrFileRuns() { return CommandInput.macroNestingDepth() > 0; }

// The message that refuses an address, or -1: it must be even and, for a
// command, mapped.
int AddressProblem(u32 address) {
  if (address & 1) return kMsgBadAddress;
  if (InsideInterpreter && !IsMappedAddress(address)) {
    MemoryFault = 0;
    ConPutChar('\n');
    return kMsgMapError;
  }
  return -1;
}

// Evaluates the whole text as one expression.
bool EvaluateText(const char* text, u32* value) {
  ErrorWord = 0;
  ParsePointer = text;
  *value = ParseExpression();
  return !ErrorWord && *SkipBlanks() == 0;
}

// Prints the halfwords of [address, end) as read back: CR, "%08lx " and
// "%04x" each.
void ShowWritten(u32 address, u32 end) {
  ConsolePrintf("\r%08lx ", address);
  for (u32 a = address; a != end; a += 2) ConsolePrintf("%04x", ReadTargetHalf(a) & 0xFFFF);
}

bool WriteHalfVerified(u32 address, u32 value) {
  MemoryFault = 0;
  WriteTargetHalfVerify(address, value);
  return !ErrorWord && MemoryFault == 0;
}

// A word at an address that is even but no multiple of 4 goes as its two
// halfwords, low half first (the target takes words only when aligned).
bool WriteWordVerified(u32 address, u32 value) {
  if (address & 3) return WriteHalfVerified(address, value & 0xFFFF) && WriteHalfVerified(address + 2, value >> 16);
  MemoryFault = 0;
  WriteTargetWordVerify(address, value);
  return !ErrorWord && MemoryFault == 0;
}

// "DW"/"DD": up to 16 values, each written and verified; the address moves
// by every value written. A halfword value must fit 16 bits (signed or not).
Step WriteDataLine(u32* address, const char* list, u32 size) {
  u32 values[kValueListLimit];
  u32 count = 0;
  ErrorWord = 0;
  ParsePointer = list;
  while (*SkipBlanks() != 0 && *ParsePointer != '/') {
    if (count == kValueListLimit) {
      ErrorWord = 1;
      break;
    }
    const u32 value = ParseExpression();
    if (ErrorWord) break;
    if (size == 2 && value > 0xFFFF && value < 0xFFFF8000u) {
      ErrorWord = 1;
      break;
    }
    values[count++] = value;
    if (*SkipBlanks() == ',') ++ParsePointer;
  }
  if (ErrorWord) {
    ReportError(kMsgBadData);
    return Step::SameAddress;
  }
  u32 next = *address;
  for (u32 i = 0; i < count; ++i, next += size) {
    ErrorWord = 0;
    const bool ok = size == 2 ? WriteHalfVerified(next, values[i]) : WriteWordVerified(next, values[i]);
    if (!ok) {
      MemoryFault = 0;
      ShowWritten(*address, next + size);
      ReportError(kMsgVerify);
      return Step::SameAddress;
    }
  }
  if (count == 0) return Step::SameAddress;
  if (!MacroOrFileRuns()) RequestRefresh();
  ShowWritten(*address, next);
  *address = next;
  return Step::Moved;
}

// An instruction: assembled at the address, written halfword by halfword
// and shown as read back. A verification failure ends the command.
Step WriteInstruction(u32* address, const char* text) {
  DecodeState.address = *address;
  ErrorWord = static_cast<i16>(AssembleLine(text));
  if (ErrorWord) {
    ConPutString("\n?");
    return Step::SameAddress;
  }
  u16 words[4];
  u32 count = 0;
  words[count++] = DecodeState.first;
  if (DecodeState.twoHalfwords) {
    words[count++] = DecodeState.second;
    for (u32 i = 0; i < DecodeState.extraCount && i < 2; ++i) words[count++] = DecodeState.extra[i];
  }
  bool verified = true;
  u32 next = *address;
  for (u32 i = 0; i < count && verified; ++i, next += 2) verified = WriteHalfVerified(next, words[i]);
  MemoryFault = 0;
  ShowWritten(*address, *address + 2 * count);
  if (!verified) AbortWithError(kMsgVerify);
  *address = next;
  return Step::Moved;
}

// "name:" and "name = value": the symbol is defined anew.
Step DefineSymbol(const AssemblyLineScan& scan, u32 address) {
  char name[kSymbolNameSize];
  if (scan.nameLength == 0 || scan.nameLength >= sizeof name) {
    ReportError(kMsgBadData);
    return Step::SameAddress;
  }
  std::memcpy(name, scan.name, scan.nameLength);
  name[scan.nameLength] = '\0';
  u32 value = address;
  if (scan.kind == kAsmLineAssignment && !EvaluateText(scan.rest, &value)) {
    ReportError(kMsgBadData);
    return Step::SameAddress;
  }
  DeleteSymbol(name);
  if (AddSymbolSorted(name, value, 0) != 0) AbortWithError(kMsgStoreFull);
  return Step::SameAddress;
}

Step MoveOrigin(u32* address, const char* text) {
  u32 value = 0;
  const int problem = EvaluateText(text, &value) ? AddressProblem(value) : kMsgBadAddress;
  if (problem >= 0) {
    ReportError(problem);
    return Step::SameAddress;
  }
  *address = value;
  return Step::Moved;
}

Step AssembleOneLine(u32* address, char* line) {
  AssemblyLineScan scan;
  switch (ScanAssemblyLine(line, &scan)) {
    case kAsmLineEnd: return Step::End;
    case kAsmLineBlank: return Step::SameAddress;
    case kAsmLineLabel:
    case kAsmLineAssignment: return DefineSymbol(scan, *address);
    case kAsmLineOrigin: return MoveOrigin(address, scan.rest);
    case kAsmLineHalfwords: return WriteDataLine(address, scan.rest, 2);
    case kAsmLineWords: return WriteDataLine(address, scan.rest, 4);
    case kAsmLineInstruction: return WriteInstruction(address, scan.rest);
  }
  return Step::SameAddress;
}
}  // namespace

void CmdAssemble() {
  u32 address = AssembleAddress;
  if (*SkipBlanks() != 0) {
    address = ParseExpression();
    if (ErrorWord || *SkipBlanks() != 0) AbortWithError(kMsgBadAddress);
  }
  const int problem = AddressProblem(address);
  if (problem >= 0) AbortWithError(problem);
  static char line[CommandLineSize];
  for (;;) {
    if (!MacroOrFileRuns()) DrawCodeArea();
    AssembleAddress = address;
    ConsolePrintf("\n%08lx ", address);
    ConPutString("\t\t\t");
    CommandInput.readCommandLine();
    std::memcpy(line, CommandLine, sizeof line);
    line[sizeof line - 1] = '\0';
    if (AssembleOneLine(&address, line) == Step::End) break;
  }
  ErrorWord = 0;
  if (!MacroOrFileRuns()) DrawCodeArea();
}
