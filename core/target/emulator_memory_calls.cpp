// The memory calls of the emulator interface layer. Failures go through
// ReportEmulatorMemoryError: MemoryFault := -1, the text as the status, and
// ErrorWord untouched.
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/runtime/progress_state.h"
#include "core/runtime/string_helpers.h"

namespace {
// Returns 0 when the read fails, which looks the same as a real zero in memory. A caller that must
// tell them apart has to look at MemoryFault, which a later good read does not clear here.
u32 ReadUnit(u32 address, u16 unit) {
  ZynMemDesc desc{unit, 0, address};
  u32 length = unit;
  u8 bytes[4] = {0, 0, 0, 0};
  u32 code = RunOutsideCall([&] { return ZynReadMemory(EmulatorHandle, &desc, &length, bytes); });
  if (ReportEmulatorMemoryError(code)) return 0;
  u32 value = 0;
  // The highest byte goes in first: bytes 34 12 with unit 2 give 0x12, then 0x1234.
  for (int i = unit - 1; i >= 0; --i) value = (value << 8) | bytes[i];  // little-endian
  return value;
}

void WriteUnit(u32 address, u32 value, u16 unit) {
  ZynMemDesc desc{unit, 0, address};
  u32 length = unit;
  u8 bytes[4];
  // All four bytes are laid out low byte first, but length lets only the first unit of them go
  // out: 0x12345678 with unit 2 sends 78 56.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<u8>(value >> (8 * i));
  // Counted before the call and whatever its result, so values kept from earlier reads are dropped
  // even when the write fails.
  ++TargetChangeCount;
  u32 code = RunOutsideCall([&] { return ZynWriteMemory(EmulatorHandle, &desc, &length, bytes); });
  ReportEmulatorMemoryError(code);
}

// Writes count bytes of data at address with the given unit, call after
// call, advancing by the length each call reports done. A call that reports
// nothing done ends the loop instead of repeating for ever.
u32 WriteSpan(const u8* data, u32 address, u32 count, u16 unit) {
  ++TargetChangeCount;
  while (count > 0) {
    ZynMemDesc desc{unit, 0, address};
    u32 length = count;
    u32 code = RunOutsideCall([&] { return ZynWriteMemory(EmulatorHandle, &desc, &length, data); });
    if (code) return code;
    // A length above count would wrap the unsigned count below and move data past the caller's
    // buffer.
    if (length == 0 || length > count) break;
    data += length;
    address += length;
    count -= length;
  }
  return 0;
}
}  // namespace

u32 EmuReadByte(u32 address) { return ReadUnit(address, 1); }
u32 EmuReadHalf(u32 address) { return ReadUnit(address, 2); }
u32 EmuReadWord(u32 address) { return ReadUnit(address, 4); }
void EmuWriteByte(u32 address, u32 value) { WriteUnit(address, value, 1); }
void EmuWriteHalf(u32 address, u32 value) { WriteUnit(address, value, 2); }
void EmuWriteWord(u32 address, u32 value) { WriteUnit(address, value, 4); }

// Bytes that a failing call still reports in length are kept, and only the rest becomes 0xFF. With
// count 16, a first call giving 10 and a second failing after 2, done is 12 and the last 4 bytes
// are filled.
u32 EmuReadBlock(void* buffer, u32 address, u32 count) {
  u8* out = static_cast<u8*>(buffer);
  u32 done = 0;
  u32 code = 0;
  while (done < count) {
    ZynMemDesc desc{1, 0, address + done};
    u32 length = count - done;
    code = RunOutsideCall([&] { return ZynReadMemory(EmulatorHandle, &desc, &length, out + done); });
    // Keeps done from passing count, as count - done would otherwise wrap and the fill would run
    // far beyond the buffer.
    if (length > count - done) length = count - done;
    done += length;
    if (code || length == 0) break;
  }
  if (done < count) FillBytes(out + done, count - done, 0xFF);
  return ReportEmulatorMemoryError(code);
}

u32 EmuWriteBlock(const void* buffer, u32 address, u32 count) {
  return ReportEmulatorMemoryError(WriteSpan(static_cast<const u8*>(buffer), address, count, 1));
}

u32 EmuReadBlockUntilFault(void* buffer, u32 address, u32 count) {
  u8* out = static_cast<u8*>(buffer);
  u32 done = 0;
  while (done < count) {
    ZynMemDesc desc{1, 0, address + done};
    u32 length = count - done;
    u32 code = RunOutsideCall([&] { return ZynReadMemory(EmulatorHandle, &desc, &length, out + done); });
    if (length > count - done) length = count - done;
    // The length of a refused call is not used: done stays where it was, and the loop below finds
    // the exact limit itself.
    if (code == 0 && length != 0) {
      done += length;
      continue;
    }
    // A refused block: byte by byte up to the first byte refused.
    for (;;) {
      ZynMemDesc one{1, 0, address + done};
      u32 n = 1;
      // Testing done first stops the probing at the end of the buffer when the block was refused
      // but each single byte is accepted.
      if (done == count || RunOutsideCall([&] { return ZynReadMemory(EmulatorHandle, &one, &n, out + done); }) ||
          n != 1)
        return done;
      ++done;
    }
  }
  return done;
}

u32 EmuReadHalfwordsQuietly(void* buffer, u32 address, u32 count) {
  ZynMemDesc desc{2, 0, address};
  u32 length = count;
  const u32 code = RunOutsideCall([&] { return ZynReadMemory(EmulatorHandle, &desc, &length, buffer); });
  // A partial read counts as nothing read, so the caller never has to handle a half-filled buffer.
  return code == 0 && length == count ? count : 0;
}

// WriteSpan returns a code but not how far it got, so after a failure the bytes are written again
// singly from the start. Bytes at the front may therefore reach the target twice.
u32 EmuWriteBlockUntilFault(const void* buffer, u32 address, u32 count) {
  const u8* in = static_cast<const u8*>(buffer);
  if (WriteSpan(in, address, count, 1) == 0) return count;
  ++TargetChangeCount;
  u32 done = 0;
  for (; done < count; ++done) {
    ZynMemDesc one{1, 0, address + done};
    u32 n = 1;
    if (RunOutsideCall([&] { return ZynWriteMemory(EmulatorHandle, &one, &n, in + done); }) || n != 1) break;
  }
  return done;
}

u32 ReadTargetValue(u32 address, int size) {
  switch (size) {
    case 1: return EmuReadByte(address);
    case 2: return EmuReadHalf(address);
    case 4: return EmuReadWord(address);
    default: return 0;
  }
}

void WriteTargetValue(u32 address, u32 value, int size) {
  switch (size) {
    case 1: EmuWriteByte(address, value); break;
    case 2: EmuWriteHalf(address, value); break;
    case 4: EmuWriteWord(address, value); break;
    default: break;
  }
}

// The result tells only whether the transfer was cancelled. A failed read also returns 0 and shows
// through MemoryFault.
int TransferReadBlock(void* buffer, u32 address, u32 count) {
  if (ProgressCancelled) return 1;
  EmuReadBlock(buffer, address, count);
  return 0;
}

int TransferWriteBlock(const void* buffer, u32 address, u32 count) {
  if (ProgressCancelled) return 1;
  EmuWriteBlock(buffer, address, count);
  return 0;
}

int FillTargetMemory(u32 address, u32 length, const u32* items, u32 count, int sizeCode) {
  if (sizeCode < 0 || sizeCode > 2 || count == 0 || length == 0) return 0;
  ++TargetChangeCount;
  // Sixteen items of 4 bytes just fill pattern; further items are ignored. The limit must come
  // before patternLength is worked out.
  if (count > 16) count = 16;
  u16 unit = static_cast<u16>(1u << sizeCode);
  u8 pattern[64];
  u32 patternLength = count * unit;
  // Items 0x1234 and 0xABCD with size code 1 become 34 12 CD AB, so patternLength is 4.
  for (u32 i = 0; i < count; ++i)
    for (u32 b = 0; b < unit; ++b) pattern[i * unit + b] = static_cast<u8>(items[i] >> (8 * b));
  u32 code = 0;
  // A single item is left to the library's fill call, in chunks of at most ZYN_FILL_MAX; several
  // items are written out pattern by pattern.
  if (count == 1) {
    while (length > 0 && code == 0) {
      u32 chunk = length < ZYN_FILL_MAX ? length : static_cast<u32>(ZYN_FILL_MAX);
      ZynMemDesc desc{unit, 0, address};
      code = RunOutsideCall(
          [&] { return ZynFillMemory(EmulatorHandle, &desc, chunk, patternLength, pattern); });
      address += chunk;
      length -= chunk;
    }
  } else {
    while (length > 0 && code == 0) {
      // The last part may be shorter: length 10 with a 4-byte pattern goes out as 4, 4 and 2 when
      // each call takes its whole part.
      u32 part = length < patternLength ? length : patternLength;
      ZynMemDesc desc{unit, 0, address};
      u32 done = part;
      code = RunOutsideCall([&] { return ZynWriteMemory(EmulatorHandle, &desc, &done, pattern); });
      if (code) break;
      if (done == 0 || done > part) break;
      address += done;
      length -= done;
    }
  }
  // Unlike the reads and writes above, a failed fill sets ErrorWord and leaves MemoryFault alone.
  // The warning code clears ErrorWord but still returns 1.
  return ReportEmulatorError(code) ? 1 : 0;
}

void EmuSetRealtimeBase(u32 base) {
  ZynMemDesc desc{1, 0, base};
  ReportEmulatorError(RunOutsideCall([&] { return ZynSetRTRMBase(EmulatorHandle, &desc); }));
}

u32 ReadRealtimeRam(void* buffer, u32 address, u32 count) {
  ZynMemDesc desc{1, 0, address};
  u32 length = count;
  u32 code = RunOutsideCall([&] { return ZynReadRTRM(EmulatorHandle, &desc, &length, buffer); });
  // One call does the whole read, and any failure overwrites the entire buffer, including bytes
  // that had already arrived.
  if (code) FillBytes(buffer, count, 0xFF);
  return ReportEmulatorMemoryError(code);
}
