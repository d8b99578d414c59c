// The memory dump: the "D" command with its sizes and radixes, the dump
// line shared with the Memory window, and the window's line formatter.
#pragma once
#include "core/runtime/core_types.h"

// Value formats by radix index (0 hex, 3 decimal, 6 octal) + size column
// (0 byte, 1 halfword, 2 word), with the default items per line and the
// field widths at the same index.
extern const char* const DumpFormatTable[9];
extern const u8 DumpDefaultItems[9];
extern const u8 DumpFieldWidths[9];
// The size letters of the Memory window's view, by its size code.
extern const char MemoryViewLetters[8];

// The Memory window's view record.
struct MemoryView {
  u32 start;         // target address of line 0
  u8 radixIndex;     // 0 hexadecimal, 3 decimal, 6 octal
  u32 format;        // dump format table entry
  u32 itemsPerLine;  // 0 asks for the size's default
  u32 itemSize;      // bytes per item
  u32 sizeIndex;     // into MemoryViewLetters
  u32 itemWidth;     // characters per item
  // 2: the next call only derives the fields and becomes 1; 1: the next
  // call derives them, formats and becomes 0; 0: format only.
  u32 recompute;
};

// The parameters of the last dump parsed in watch mode (a memory watch).
struct DumpParams {
  u32 start;
  u16 radixIndex;
  u32 format;
  u32 itemsPerLine;
  i16 sizeLetter;
};
extern DumpParams LastDumpParams;
// Where the last "D" ended: a "D" without a start continues there.
extern u32 NextDumpAddress;

enum : int { DumpModeCommand = 0, DumpModeWatch = 1 };
enum : int { DumpKindCommand = 0, DumpKindSymbol = 1, DumpKindWindow = 2, DumpKindMarked = 0x80 };

// Bytes per item of a size letter (A, B 1; W 2; D, S 4; L 8; T 10).
u32 DumpItemSize(i16 letter);
void CmdDump();
// Parses the dump operands at ParsePointer (the size letter first); mode 0
// dumps, mode 1 only fills LastDumpParams.
void DumpCommandCore(int mode);
// One line of count items of DumpSizeLetter; returns the next address, or
// address - 1 when a command's line starts outside the memory map.
u32 DumpLine(u32 address, int radixIndex, u32 format, u32 count, int kind);
// The Memory window's line row into out (size bytes); mark 0..15 marks the
// line "+m", above 15 "+*", below 0 none. Returns the text's length, or the
// items per line for a view whose recompute flag was 2.
u32 FormatMemoryLine(char* out, u32 size, u32 row, MemoryView* view, int mark);
// The dump state as at load.
void ResetMemoryDumpState();
