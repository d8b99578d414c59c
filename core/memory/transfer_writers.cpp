// Writing target memory to S-record, Intel HEX and binary files. The last
// record holds only the bytes of the range, so that reading the file back
// writes nothing past its end.
#include "core/memory/transfer_writers.h"

#include "core/console/progress_display.h"
#include "core/console/user_break.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"

namespace {
// A multiple of the 32 data bytes per record, so only the last S-record of a range can be shorter.
constexpr u32 kBlock = 1024;
constexpr char kDigits[] = "0123456789ABCDEF";

// One record's text with its running sum.
struct RecordText {
  // Not zero-terminated and not bounds-checked: the longest record, an S3 with 32 data bytes,
  // takes 80 characters including the line end.
  char text[128];
  u32 length = 0;
  u32 sum = 0;
  void Byte(u32 value) {
    // The mask lets callers pass a shifted address or a complement without trimming it first.
    value &= 0xFF;
    text[length++] = kDigits[value >> 4];
    text[length++] = kDigits[value & 15];
    sum += value;
  }
  // Text added here stays out of the sum, as record marks and line ends are not part of the
  // checksum.
  void Chars(const char* s) {
    while (*s) text[length++] = *s++;
  }
};

// Walks the range in blocks read from the target: the reader's fault, the
// user's break and progress.
template <typename Block>
TransferOutcome ForEachBlock(TransferOutput* out, u32 start, u32 end, Block block) {
  ResetTransferProgress();
  // 64 bits are needed: 0..FFFFFFFF is 2^32 bytes, which would be 0 in a u32. Expects start <=
  // end.
  const u64 total = static_cast<u64>(end) - start + 1;
  u8 bytes[kBlock];
  u64 done = 0;
  while (done < total) {
    ShowTransferProgress(TransferPercent(done, total));
    if (CheckUserBreak()) return TransferCancelled;
    const u32 address = static_cast<u32>(start + done);
    const u32 n = total - done < kBlock ? static_cast<u32>(total - done) : kBlock;
    // Cleared first, so that the test after the read sees only a fault of this block.
    MemoryFault = 0;
    if (!IsMappedRange(address, n)) return TransferMemoryFault;
    ReadTargetBlock(bytes, address, n);
    if (MemoryFault) return TransferMemoryFault;
    block(address, bytes, n);
    // PutTransferBytes returns nothing, so a short write is noticed here; one in the final flush
    // shows up in CommitTransferOutput.
    if (out->failed) return TransferFileError;
    done += n;
  }
  ShowTransferProgress(100);
  return TransferDone;
}
}  // namespace

TransferOutcome WriteSRecords(TransferOutput* out, u32 start, u32 end, u32 offset) {
  TransferOutcome outcome = ForEachBlock(out, start, end, [&](u32 address, const u8* bytes, u32 n) {
    for (u32 i = 0; i < n; i += 32) {
      const u32 length = n - i < 32 ? n - i : 32;
      RecordText record;
      record.Chars("S3");
      // The count covers four address bytes, the data and the checksum: 37 (hex 25) for a full
      // record.
      record.Byte(4 + length + 1);
      // Unsigned wrap-around is harmless here: ReadSRecords gets the address back by adding the
      // same offset.
      const u32 at = address + i - offset;
      for (int shift = 24; shift >= 0; shift -= 8) record.Byte(at >> shift);
      for (u32 k = 0; k < length; ++k) record.Byte(bytes[i + k]);
      // Ones' complement, so that sum and checksum together end in FF, as ReadSRecords demands.
      record.Byte(~record.sum);
      record.Chars("\r\n");
      PutTransferBytes(out, record.text, record.length);
    }
  });
  // Written only after the whole range; a file without it makes ReadSRecords return TransferNoEnd.
  if (outcome == TransferDone) PutTransferBytes(out, "S70500000000FA\r\n", 16);
  return outcome;
}

TransferOutcome WriteIntelHex(TransferOutput* out, u32 start, u32 end, u32 offset) {
  // Kept outside the lambda so that the base carries over from one block to the next and is not
  // repeated.
  u32 linearBase = 0;
  bool baseWritten = false;
  TransferOutcome outcome = ForEachBlock(out, start, end, [&](u32 address, const u8* bytes, u32 n) {
    u32 i = 0;
    while (i < n) {
      const u32 at = address + i - offset;
      // A record stays inside its 64 KB segment.
      u32 length = n - i < 32 ? n - i : 32;
      // At an address ending in FFF0 a 32-byte record is cut to 16; the rest follows under a new
      // base record.
      if ((at & 0xFFFF) + length > 0x10000) length = 0x10000 - (at & 0xFFFF);
      // baseWritten forces a base record at the start even when the upper address half is 0.
      if (!baseWritten || (at & 0xFFFF0000u) != linearBase) {
        linearBase = at & 0xFFFF0000u;
        baseWritten = true;
        RecordText base;
        base.Chars(":");
        base.Byte(2);
        base.Byte(0);
        base.Byte(0);
        base.Byte(4);
        base.Byte(linearBase >> 24);
        base.Byte(linearBase >> 16);
        // Two's complement, making the whole record sum to 0 modulo 256: base 0001 sums to 07 and
        // gets F9. A sum ending in 00 gives 100, which Byte trims to 00.
        base.Byte(0x100 - (base.sum & 0xFF));
        base.Chars("\r\n");
        PutTransferBytes(out, base.text, base.length);
      }
      RecordText record;
      record.Chars(":");
      record.Byte(length);
      record.Byte(at >> 8);
      record.Byte(at);
      record.Byte(0);
      for (u32 k = 0; k < length; ++k) record.Byte(bytes[i + k]);
      record.Byte(0x100 - (record.sum & 0xFF));
      record.Chars("\r\n");
      PutTransferBytes(out, record.text, record.length);
      i += length;
    }
  });
  if (outcome == TransferDone) PutTransferBytes(out, ":00000001FF\r\n", 13);
  return outcome;
}

TransferOutcome WriteBinary(TransferOutput* out, u32 start, u32 end) {
  // Raw bytes carry no address, so the block's address is ignored.
  return ForEachBlock(out, start, end, [&](u32, const u8* bytes, u32 n) { PutTransferBytes(out, bytes, n); });
}
