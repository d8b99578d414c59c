// Reading S-records, Intel HEX and binary files into target memory. Records
// that follow one another in memory are collected and written in blocks;
// every record is tested against the memory map before it joins a block,
// and the block is written out before a bad record is reported, so that
// everything before the bad record, and nothing after it, reaches memory.
#include "core/memory/transfer_readers.h"

#include <cstring>

#include "core/console/progress_display.h"
#include "core/console/user_break.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"

namespace {
constexpr u32 kBlockSize = 16384;
// File bytes between two progress updates and looks at the keyboard.
constexpr u64 kProgressStep = 4096;

// Digit values: -1 for a character that is no hexadecimal digit.
struct HexTable {
  i8 value[256];
  constexpr HexTable() : value() {
    for (int i = 0; i < 256; ++i) value[i] = -1;
    for (int i = 0; i < 10; ++i) value['0' + i] = static_cast<i8>(i);
    for (int i = 0; i < 6; ++i) value['A' + i] = value['a' + i] = static_cast<i8>(10 + i);
  }
};
constexpr HexTable kHex;

// The target side of a reader: blocks of consecutive bytes, the span
// written, progress and the user's break.
struct TargetSink {
  u32 base = 0;
  u32 count = 0;
  TransferSpan* span = nullptr;
  u64 nextProgress = 0;
  u64 total = 0;
  u8 bytes[kBlockSize];

  bool Flush() {
    if (count == 0) return true;
    MemoryFault = 0;
    WriteTargetBlock(bytes, base, count);
    count = 0;
    return MemoryFault == 0;
  }
  // false on a memory fault (MemoryFault tells which). Bytes that would run
  // past the top of the address space are outside the map, also when the
  // configuration maps every address: they never wrap round to address 0.
  bool Put(u32 address, const u8* data, u32 n) {
    if (n == 0) return true;
    MemoryFault = 0;
    if (!IsMappedRange(address, n)) {
      Flush();
      MemoryFault = MemoryFaultUnmapped;
      return false;
    }
    if (count && (address != base + count || count + n > kBlockSize)) {
      if (!Flush()) return false;
    }
    if (count == 0) base = address;
    std::memcpy(bytes + count, data, n);
    count += n;
    if (!span->any) span->first = address;
    span->any = true;
    span->last = address + n - 1;
    return true;
  }
  // false when the user asked to stop.
  bool Progress(u64 position) {
    if (position < nextProgress) return true;
    nextProgress = position + kProgressStep;
    ShowTransferProgress(TransferPercent(position, total));
    return CheckUserBreak() == 0;
  }
};

void StartReading(TransferInput* in, TargetSink* sink, TransferSpan* span) {
  *span = TransferSpan();
  sink->span = span;
  sink->total = in->size;
  ResetTransferProgress();
  RewindTransferInput(in);
}

// Ends a reader: the collected block is written, a fault there wins.
TransferOutcome Finish(TargetSink* sink, TransferOutcome outcome) {
  if (!sink->Flush() && outcome != TransferMemoryFault) return TransferMemoryFault;
  if (outcome == TransferDone) ShowTransferProgress(100);
  return outcome;
}

// One byte as two hex digits: 0..255, -1 for a bad digit, -2 at the end.
inline int HexByte(TransferInput* in) {
  int high = NextTransferByte(in);
  if (high < 0) return -2;
  int low = NextTransferByte(in);
  if (low < 0) return -2;
  int h = kHex.value[high], l = kHex.value[low];
  if (h < 0 || l < 0) return -1;
  return (h << 4) | l;
}

// Address bytes of the S-record types; -1 refused.
constexpr int kSRecordAddressBytes[10] = {2, 2, 3, 4, -1, 2, -1, 4, 3, 2};
// Reads n bytes as hex digit pairs into out and adds them to *sum; the
// reading's outcome: TransferDone (all read), TransferNoEnd at the end of the
// input, TransferBadRecord at a character that is no hex digit.
TransferOutcome ReadHexBytes(TransferInput* in, u8* out, int n, u32* sum) {
  for (int i = 0; i < n; ++i) {
    int b = HexByte(in);
    if (b == -2) return TransferNoEnd;
    if (b < 0) return TransferBadRecord;
    out[i] = static_cast<u8>(b);
    *sum += static_cast<u32>(b);
  }
  return TransferDone;
}
}  // namespace

bool LooksLikeSRecords(TransferInput* in) {
  RewindTransferInput(in);
  u8 head[512];
  u32 n = ReadTransferBytes(in, head, sizeof head);
  RewindTransferInput(in);
  u32 i = 0;
  for (int lines = 0; lines < 4; ++lines) {
    if (i >= n || (head[i] != 'S' && head[i] != 's')) return false;
    ++i;
    u32 digits = 0;
    while (i < n && kHex.value[head[i]] >= 0) ++i, ++digits;
    if (digits == 0 || i >= n || (head[i] != '\r' && head[i] != '\n')) return false;
    while (i < n && (head[i] == '\r' || head[i] == '\n')) ++i;
  }
  return true;
}

TransferOutcome ReadSRecords(TransferInput* in, u32 offset, TransferSpan* span) {
  static TargetSink sink;
  sink = TargetSink{};
  StartReading(in, &sink, span);
  u8 data[256];
  for (;;) {
    if (!sink.Progress(in->position)) return Finish(&sink, TransferCancelled);
    int c;
    while ((c = NextTransferByte(in)) >= 0 && c != 'S') {
    }
    if (c < 0) return Finish(&sink, TransferNoEnd);
    int type = NextTransferByte(in);
    if (type < 0) return Finish(&sink, TransferNoEnd);
    if (type < '0' || type > '9' || kSRecordAddressBytes[type - '0'] < 0) return Finish(&sink, TransferBadRecord);
    int addressBytes = kSRecordAddressBytes[type - '0'];
    int count = HexByte(in);
    if (count == -2) return Finish(&sink, TransferNoEnd);
    // The count covers the address, the data and the checksum.
    if (count < 0 || count < addressBytes + 1) return Finish(&sink, TransferBadRecord);
    u32 sum = static_cast<u32>(count);
    u8 addressField[4];
    TransferOutcome read = ReadHexBytes(in, addressField, addressBytes, &sum);
    if (read != TransferDone) return Finish(&sink, read);
    u32 address = 0;
    for (int i = 0; i < addressBytes; ++i) address = (address << 8) | addressField[i];
    int length = count - addressBytes - 1;
    read = ReadHexBytes(in, data, length, &sum);
    if (read != TransferDone) return Finish(&sink, read);
    int check = HexByte(in);
    if (check == -2) return Finish(&sink, TransferNoEnd);
    if (check < 0 || ((sum + static_cast<u32>(check)) & 0xFF) != 0xFF) return Finish(&sink, TransferBadRecord);
    if (type >= '7') return Finish(&sink, TransferDone);
    if (type >= '1' && type <= '3' && !sink.Put(address + offset, data, static_cast<u32>(length)))
      return Finish(&sink, TransferMemoryFault);
  }
}

TransferOutcome ReadIntelHex(TransferInput* in, u32 offset, TransferSpan* span) {
  static TargetSink sink;
  sink = TargetSink{};
  StartReading(in, &sink, span);
  u8 data[256];
  u32 segmentBase = 0, linearBase = 0;
  for (;;) {
    if (!sink.Progress(in->position)) return Finish(&sink, TransferCancelled);
    int c;
    while ((c = NextTransferByte(in)) >= 0 && c != ':') {
    }
    if (c < 0) return Finish(&sink, TransferNoEnd);
    u8 head[4];
    u32 sum = 0;
    TransferOutcome read = ReadHexBytes(in, head, 4, &sum);
    if (read != TransferDone) return Finish(&sink, read);
    const int count = head[0], type = head[3];
    read = ReadHexBytes(in, data, count, &sum);
    if (read != TransferDone) return Finish(&sink, read);
    int check = HexByte(in);
    if (check == -2) return Finish(&sink, TransferNoEnd);
    if (check < 0 || ((sum + static_cast<u32>(check)) & 0xFF) != 0) return Finish(&sink, TransferBadRecord);
    const u32 address = static_cast<u32>(head[1] << 8 | head[2]);
    switch (type) {
      case 0:
        if (!sink.Put(address + segmentBase + linearBase + offset, data, static_cast<u32>(count)))
          return Finish(&sink, TransferMemoryFault);
        break;
      case 1: return Finish(&sink, TransferDone);
      case 2:
      case 4: {
        // A base record holds exactly its two bytes.
        if (count != 2) return Finish(&sink, TransferBadRecord);
        u32 value = static_cast<u32>(data[0] << 8 | data[1]);
        if (type == 2)
          segmentBase = value << 4;
        else
          linearBase = value << 16;
        break;
      }
      default: break;
    }
  }
}

TransferOutcome ReadBinary(TransferInput* in, u32 address, TransferSpan* span) {
  static TargetSink sink;
  sink = TargetSink{};
  StartReading(in, &sink, span);
  u8 piece[4096];
  u32 at = address;
  for (;;) {
    if (!sink.Progress(in->position)) return Finish(&sink, TransferCancelled);
    u32 n = ReadTransferBytes(in, piece, sizeof piece);
    if (n == 0) break;
    if (!sink.Put(at, piece, n)) return Finish(&sink, TransferMemoryFault);
    at += n;
  }
  return Finish(&sink, TransferDone);
}
