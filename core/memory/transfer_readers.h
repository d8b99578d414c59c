// The readers of RD: Motorola S-records, Intel HEX and raw binary files
// into target memory, with the content test that tells S-records from
// binary.
#pragma once
#include "core/memory/transfer_file.h"
#include "core/runtime/core_types.h"

enum TransferOutcome : int {
  TransferDone = 0,
  TransferBadRecord = 1,   // checksum, digit, type or length: message 3
  TransferNoEnd = 2,       // the file ended before an end record: message 38
  TransferCancelled = 3,   // Esc or Ctrl+C
  TransferMemoryFault = 4, // outside the map or refused by the emulator (MemoryFault tells)
  TransferFileError = 5,   // a write to the file fell short: message 40
};

// The addresses a transfer wrote (first and last byte); any false while
// nothing was written.
struct TransferSpan {
  u32 first = 0;
  u32 last = 0;
  bool any = false;
};

// S-records when four lines in a row start with "S", hex digits and a line
// end, within the first 512 bytes; rewinds the file.
bool LooksLikeSRecords(TransferInput* in);
TransferOutcome ReadSRecords(TransferInput* in, u32 offset, TransferSpan* span);
TransferOutcome ReadIntelHex(TransferInput* in, u32 offset, TransferSpan* span);
TransferOutcome ReadBinary(TransferInput* in, u32 address, TransferSpan* span);
