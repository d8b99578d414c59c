// "M" (move), "F" (fill), "S" (search) and "C" (compare) on ranges of
// target memory.
#include "core/memory/memory_range_commands.h"
#include "core/runtime/input_calls.h"

#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_interface.h"
#include "core/console/format_text.h"
#include "core/memory/memory_dump.h"
#include "core/memory/memory_entry.h"
#include "core/target/memory_map.h"
#include "core/console/paged_newline.h"
#include "core/runtime/parse.h"
#include "core/target/run_state.h"
#include "core/console/screen_services.h"
#include "core/runtime/string_helpers.h"
#include "core/target/target_memory.h"
#include "core/console/user_break.h"
#include "core/runtime/message_numbers.h"

namespace {
// Copies, fills, searches and compares ranges of target memory. MemoryRangeCommand has
// ParseRangeOperands fill a RangeOperands from the command line and runs one action only when that
// succeeds. A range includes its end address, so lengths are kept in 64 bits, where the full
// address space fits. Move, search and compare work through blocks of at most 256 bytes. They
// clear MemoryFault before they read, so that a fault found afterwards is their own.
constexpr u32 kPiece = 256;
// Candidates a search or compare tries between two looks at the keyboard.
constexpr u32 kBreakCheckInterval = 4096;


// second is set only for move and compare, items only for fill and search. After successful
// parsing, start is not above end.
struct RangeOperands {
  u32 start;
  u32 end;
  u32 second;  // destination of M, second start of C
  u64 items[ValueListCapacity];
  int itemCount;
};

void ReportMapError() {
  MemoryFault = 0;
  ConPutChar('\n');
  ReportError(kMsgMapError);
}

void RefreshDataWindows() {
  if (InsideInterpreter && CommandInput.macroNestingDepth() == 0 && !CommandInput.commandFileOpen()) RequestRefresh();
}

// The shared operands; false when the command is not to run (the message
// was reported).
bool ParseRangeOperands(int kind, RangeOperands* ops) {
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return false;
  }
  ParsePointer = CommandLine[0] ? CommandLine + 1 : CommandLine;
  bool badSize = false;
  // Move and compare take no size letter and stay at bytes.
  DumpSizeLetter = 'B';
  if (kind == RangeFill || kind == RangeSearch) {
    char c = UpperAscii(*ParsePointer);
    if (c == 'A' || c == 'L' || c == 'S' || c == 'T') {
      // Only noted here: parsing goes on, so that an unmapped address is reported as a map error
      // before the size is refused.
      badSize = true;
      ++ParsePointer;
    } else {
      ParseSizeLetter();
    }
  }
  bool bad = false;
  ops->start = ParseExpression();
  if (ErrorWord || *SkipBlanks() != ',') bad = true;
  if (!bad) {
    ++ParsePointer;
    ops->end = ParseExpression();
    if (ErrorWord) bad = true;
  }
  if (!bad && InsideInterpreter && (!IsMappedAddress(ops->start) || !IsMappedAddress(ops->end))) {
    ReportMapError();
    return false;
  }
  if (badSize) bad = true;
  ops->itemCount = 0;
  if (!bad && (kind == RangeMove || kind == RangeCompare)) {
    if (*SkipBlanks() != ',') {
      bad = true;
    } else {
      ++ParsePointer;
      ops->second = ParseExpression();
      if (ErrorWord || *SkipBlanks() != 0) bad = true;
    }
  } else if (!bad) {
    // One separator, then the value list.
    SkipBlanks();
    if (*ParsePointer == 0) {
      bad = true;
    } else {
      ++ParsePointer;
      ops->itemCount = ParseValueList(ops->items);
      // An empty list must be refused: SearchCommand would count it as a match and never move on.
      if (ErrorWord || ops->itemCount == 0 || (*ParsePointer != 0 && *ParsePointer != '/')) bad = true;
    }
  }
  // Equal addresses are allowed and mean a range of one byte.
  if (bad || ops->end < ops->start) {
    ErrorWord = 0;
    ReportError(kMsgBadAddress);
    return false;
  }
  PagingLineCount = 0;
  return true;
}

// The range 0 to FFFFFFFF has 0x100000000 bytes, one more than u32 holds, so callers widen this to
// u64 before adding 1.
u32 RangeLength(const RangeOperands& ops) { return ops.end - ops.start; }  // length - 1

void MoveCommand(const RangeOperands& ops) {
  u64 length = static_cast<u64>(RangeLength(ops)) + 1;
  MemoryFault = 0;
  // A move to a higher address runs backwards. Moving 0-1FF to 100 first copies 100-1FF to 200,
  // then 0-FF to 100; forwards, the first piece would overwrite source bytes not yet read.
  bool done = MoveTargetMemory(ops.second, ops.start, length, ops.start < ops.second);
  if (!done && MemoryFault == MemoryFaultUnmapped) ReportMapError();
  RefreshDataWindows();
}

void FillCommand(const RangeOperands& ops) {
  u32 items[ValueListCapacity];
  // Nothing is lost by the cast: F refuses the float letters, and the other letters give values of
  // at most 32 bits.
  for (int i = 0; i < ops.itemCount; ++i) items[i] = static_cast<u32>(ops.items[i]);
  int sizeCode = DumpSizeLetter == 'W' ? 1 : DumpSizeLetter == 'D' ? 2 : 0;
  u64 length = static_cast<u64>(RangeLength(ops)) + 1;
  // The whole address space is filled in two halves.
  while (length > 0) {
    u32 part = length > 0x80000000ull ? 0x80000000u : static_cast<u32>(length);
    // The start plus the bytes already done: for 0-FFFFFFFF the second round has 0x80000000 bytes
    // left and starts at 80000000.
    u32 address = static_cast<u32>(ops.start + (static_cast<u64>(RangeLength(ops)) + 1 - length));
    if (FillTargetMemory(address, part, items, static_cast<u32>(ops.itemCount), sizeCode)) break;
    length -= part;
  }
  RefreshDataWindows();
}

// A bounded reader of the searched range: serves values from 256-byte
// blocks.
struct RangeReader {
  u32 base = 0;
  u32 count = 0;
  u8 bytes[kPiece + 8];
  u32 Read(u32 address, u32 size, u32 end) {
    // An item that runs past the block loads a new block from its own address, so no item is put
    // together from two blocks. The caller must have checked that the item ends within the range.
    if (count == 0 || address < base || address - base + size > count) {
      base = address;
      // The block is cut at the end of the range: at FFFFFFFE with end FFFFFFFF, left is 2.
      u64 left = static_cast<u64>(end) - address + 1;
      count = left < kPiece ? static_cast<u32>(left) : kPiece;
      ReadTargetBlock(bytes, base, count);
    }
    u32 v = 0;
    for (u32 i = size; i-- > 0;) v = (v << 8) | bytes[address - base + i];
    return v;
  }
};

void SearchCommand(const RangeOperands& ops) {
  u32 size = DumpItemSize(DumpSizeLetter);
  // Four bytes need their own case, because shifting a 32-bit value by 32 is undefined.
  u32 mask = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
  // Four-byte items are also tried at every second address, not just at every fourth.
  u32 step = size == 1 ? 1 : 2;
  u64 end = ops.end;
  // 64 bits wide, because with an end of FFFFFFFF a 32-bit candidate would wrap to 0 and never
  // pass it.
  u64 candidate = ops.start;
  bool found = false;
  RangeReader reader;
  MemoryFault = 0;
  u32 sinceCheck = 0;
  // A candidate needs at least one whole item before the end.
  while (candidate + size - 1 <= end) {
    if (++sinceCheck >= kBreakCheckInterval) {
      sinceCheck = 0;
      if (CheckUserBreak()) return;
    }
    u64 a = candidate;
    int matched = 0;
    while (matched < ops.itemCount && a + size - 1 <= end) {
      u32 v = reader.Read(static_cast<u32>(a), size, ops.end);
      // Unreadable bytes match nothing: the search ends there.
      if (MemoryFault) {
        if (MemoryFault == MemoryFaultUnmapped) ReportMapError();
        return;
      }
      if (v != (static_cast<u32>(ops.items[matched]) & mask)) break;
      ++matched;
      a += size;
    }
    if (matched == ops.itemCount) {
      found = true;
      if (NewLinePaged()) return;
      ConsolePrintf("%08lx ", static_cast<u32>(candidate));
      // Searching bytes 1,1 in 1 1 1 1 therefore reports offsets 0 and 2, but not 1.
      candidate = a;  // matches do not overlap
      continue;
    }
    // Fewer bytes than one item left behind the item just compared.
    if (a + size - 1 > end) break;
    // Reached only after a mismatch. When the list ran past the end instead, no later candidate
    // could hold it either, and the loop was left.
    candidate += step;
  }
  if (!found) ReportInfo(kMsgNotFound);
}

void CompareCommand(const RangeOperands& ops) {
  ReportInfo(kMsgCompareStart);
  u64 length = static_cast<u64>(RangeLength(ops)) + 1;
  bool differs = false;
  u8 first[kPiece], second[kPiece];
  u32 pieces = 0;
  for (u64 done = 0; done < length;) {
    u32 piece = length - done < kPiece ? static_cast<u32>(length - done) : kPiece;
    u32 a = static_cast<u32>(ops.start + done);
    u32 b = static_cast<u32>(ops.second + done);
    MemoryFault = 0;
    ReadTargetBlock(first, a, piece);
    // The second range is read only after a good first read, so the first fault is the one
    // reported.
    if (!MemoryFault) ReadTargetBlock(second, b, piece);
    // Bytes that could not be read are no difference to list.
    if (MemoryFault) {
      if (MemoryFault == MemoryFaultUnmapped) ReportMapError();
      return;
    }
    for (u32 i = 0; i < piece; ++i) {
      if (first[i] == second[i]) continue;
      differs = true;
      if (NewLinePaged()) return;
      ConsolePrintf("%08lx ", a + i);
      ConsolePrintf(" %02x  %02x  ", first[i], second[i]);
      ConsolePrintf("%08lx ", b + i);
    }
    done += piece;
    // Equal blocks print nothing: the keyboard is looked at here too.
    if (++pieces % (kBreakCheckInterval / kPiece) == 0 && done < length && CheckUserBreak()) return;
  }
  // Printed only when the whole range was compared; a break or a fault returns earlier.
  ReportInfo(differs ? kMsgCompareEnd : kMsgCompareOk);
}
}  // namespace

bool MoveTargetMemory(u32 destination, u32 source, u64 count, bool backward) {
  u8 buffer[kPiece];
  u64 left = count;
  while (left > 0) {
    u32 piece = left < kPiece ? static_cast<u32>(left) : kPiece;
    // Backwards with a count of 300, the pieces cover offsets 44-299 and then 0-43. Each piece is
    // read completely before it is written, so an overlap inside a piece does no harm.
    u64 offset = backward ? left - piece : count - left;
    u32 from = static_cast<u32>(source + offset);
    u32 to = static_cast<u32>(destination + offset);
    ReadTargetBlock(buffer, from, piece);
    // The caller must clear MemoryFault before the call, or an old fault ends the move here.
    if (MemoryFault) return false;
    WriteTargetBlock(buffer, to, piece);
    // A piece that could not be written ends the move.
    if (MemoryFault || ErrorWord) return false;
    left -= piece;
  }
  return true;
}

void MemoryRangeCommand(int kind) {
  RangeOperands ops{};
  if (!ParseRangeOperands(kind, &ops)) return;
  switch (kind) {
    case RangeMove: MoveCommand(ops); break;
    case RangeFill: FillCommand(ops); break;
    case RangeSearch: SearchCommand(ops); break;
    default: CompareCommand(ops); break;
  }
}

void CmdMove() { MemoryRangeCommand(RangeMove); }
void CmdFill() { MemoryRangeCommand(RangeFill); }
void CmdSearch() { MemoryRangeCommand(RangeSearch); }
void CmdCompare() { MemoryRangeCommand(RangeCompare); }
