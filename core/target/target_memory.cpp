// Target memory access for the whole core and the data windows.
#include "core/target/target_memory.h"

#include "core/runtime/core_status.h"
#include "core/runtime/coroutine.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/console/format_text.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/runtime/progress_state.h"
#include "core/target/run_state.h"
#include "core/runtime/string_helpers.h"

u32 ReadCacheBase = ReadCacheEmpty;
u8 ReadCacheData[16];
u32 RealtimeRamBase = 0;

TargetSuspendCalls TargetSuspend = {nullptr, nullptr};

namespace {
void SuspendForAccess() {
  if (TargetSuspend.suspend) TargetSuspend.suspend();
}
void ResumeAfterAccess() {
  if (TargetSuspend.resume) TargetSuspend.resume();
}
// The status string "ﾀｰｹﾞｯﾄCPUは実行中です".
constexpr u32 kTargetRunningStatus = 5;

bool InsideRealtimeWindow(u32 address, u32 count) {
  u32 offset = address - RealtimeRamBase;
  return offset < RealtimeRamSize && count <= RealtimeRamSize - offset;
}

// Only the core, on its own stack, may stop and restart a running target.
bool MayStopTarget() { return InsideInterpreter != 0; }

void RefuseFrontEndWrite() { SetCoreStatus(kTargetRunningStatus, StatusString); }

// The block read behind ReadTargetBlock and the cache: true when the
// buffer holds target bytes, false when it holds only the 0xFF filler given
// to the front end's stack while the target runs.
bool ReadBlockUnchecked(void* buffer, u32 address, u32 count) {
  if (TargetRunning()) {
    if (InsideRealtimeWindow(address, count)) {
      ReadRealtimeRam(buffer, address, count);
      return true;
    }
    if (!MayStopTarget()) {
      FillBytes(buffer, count, 0xFF);
      return false;
    }
  }
  SuspendForAccess();
  if (!ProgressCancelled) EmuReadBlock(buffer, address, count);
  ResumeAfterAccess();
  return true;
}

// The start of a write: the read cache emptied, then true with the target
// stopped (ResumeTarget follows the write) when the target may be stopped;
// a front end's write to a running target is refused. Only the first
// address of a typed access is tested against the map (testAddress); an
// access that runs past the end of its range, and a block, go to the
// emulator, which refuses what it cannot do with its own text.
bool BeginWrite(u32 address, bool testAddress) {
  InvalidateReadCache();
  if (testAddress && !IsMappedAddress(address)) return false;
  if (TargetRunning() && !MayStopTarget()) {
    RefuseFrontEndWrite();
    return false;
  }
  SuspendForAccess();
  return true;
}

// A write of width bytes as one emulator access, with one stop of a running
// target around it.
void WriteUnitMapped(u32 address, u32 value, u32 width) {
  if (!BeginWrite(address, true)) return;
  WriteTargetValue(address, value, static_cast<int>(width));
  ResumeAfterAccess();
}

u32 ReadUnitMapped(u32 address, u32 width) {
  u32 ones = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
  if (!IsMappedAddress(address)) return ones;
  if (!TargetRunning()) return ReadTargetValue(address, static_cast<int>(width));
  u32 value = 0;
  for (u32 i = width; i-- > 0;) value = (value << 8) | ReadTargetByte(address + i);
  return value;
}

bool FormatReader(u32 address, u8* out) {
  i16 saved = MemoryFault;
  MemoryFault = 0;
  *out = static_cast<u8>(ReadTargetByte(address));
  bool ok = MemoryFault == 0;
  if (ok) MemoryFault = saved;
  return ok;
}

// PRINTF's "&s" reads its text through this layer.
struct FormatReaderInstaller {
  FormatReaderInstaller() { FormatTargetByteReader = FormatReader; }
} formatReaderInstaller;
}  // namespace

void InvalidateReadCache() { ReadCacheBase = ReadCacheEmpty; }

u32 CommandTargetAccessCount = 0;

void BeginCommandTargetAccess() {
  ++CommandTargetAccessCount;
  InvalidateReadCache();
  EndCodeReadAhead();
  MemoryFault = 0;
}

u32 ReadTargetByte(u32 address) {
  if (!IsMappedAddress(address)) return 0xFF;
  if (!TargetRunning()) return EmuReadByte(address);
  if (ReadCacheBase != ReadCacheEmpty && address - ReadCacheBase < 16) return ReadCacheData[address - ReadCacheBase];
  u32 base = address & ~0xFu;
  u8 block[16];
  if (!ReadBlockUnchecked(block, base, 16)) return 0xFF;  // the filler is never cached
  CopyBytes(block, ReadCacheData, 16);
  ReadCacheBase = base;
  return ReadCacheData[address - base];
}

u32 ReadTargetHalf(u32 address) { return ReadUnitMapped(address, 2); }
u32 ReadTargetWord(u32 address) { return ReadUnitMapped(address, 4); }
void WriteTargetByte(u32 address, u32 value) { WriteUnitMapped(address, value & 0xFF, 1); }
void WriteTargetHalf(u32 address, u32 value) { WriteUnitMapped(address, value & 0xFFFF, 2); }
void WriteTargetWord(u32 address, u32 value) { WriteUnitMapped(address, value, 4); }

void WriteTargetByteVerify(u32 address, u32 value) {
  WriteTargetByte(address, value);
  if ((ReadTargetByte(address) & 0xFF) != (value & 0xFF)) ErrorWord = 1;
}

void WriteTargetHalfVerify(u32 address, u32 value) {
  WriteTargetHalf(address, value);
  if ((ReadTargetHalf(address) & 0xFFFF) != (value & 0xFFFF)) ErrorWord = 1;
}

void WriteTargetWordVerify(u32 address, u32 value) {
  WriteTargetWord(address, value);
  if (ReadTargetWord(address) != value) ErrorWord = 1;
}

u32 ReadTargetByteRaw(u32 address) { return EmuReadByte(address); }
u32 ReadTargetHalfRaw(u32 address) { return EmuReadHalf(address); }
u32 ReadTargetWordRaw(u32 address) { return EmuReadWord(address); }

void WriteTargetByteRaw(u32 address, u32 value) {
  InvalidateReadCache();
  EmuWriteByte(address, value);
}

void WriteTargetHalfRaw(u32 address, u32 value) {
  InvalidateReadCache();
  EmuWriteHalf(address, value);
}

void WriteTargetWordRaw(u32 address, u32 value) {
  InvalidateReadCache();
  EmuWriteWord(address, value);
}

// Blocks are not tested against the map: the emulator refuses what it
// cannot read or write.
void ReadTargetBlock(void* buffer, u32 address, u32 count) {
  if (count == 0) return;
  ReadBlockUnchecked(buffer, address, count);
}

void WriteTargetBlock(const void* buffer, u32 address, u32 count) {
  if (count == 0 || !BeginWrite(address, false)) return;
  if (!ProgressCancelled) EmuWriteBlock(buffer, address, count);
  ResumeAfterAccess();
}

// The executor drops the cache at the start of every command; an earlier
// command's memory fault does not hold back the next run either.
void InvalidateTargetCache() { BeginCommandTargetAccess(); }

namespace {
constexpr u32 kCodeAheadSize = 512;
struct CodeReadAhead {
  bool on;                 // a listing has named its last address
  u32 last;                // the last address it may read
  u32 base;                // the block's first address
  u32 count;               // bytes the block holds, 0 when empty
  u32 calls;               // OutsideCallCount just after the block was read
  u32 refusedBase;         // a block refused here: its halfwords are read alone
  u32 refusedEnd;          // up to here
  u8 bytes[kCodeAheadSize];
} Ahead;

// Reads a block ahead from address (even, mapped, target stopped): up to
// the listing's last address, the end of its map range and the block's
// size. A block the emulator refuses is not reported: its halfwords are
// read one by one, each with its own error.
void FillCodeAhead(u32 address, u32 mapIndex) {
  Ahead.count = 0;
  u32 last = Ahead.last;
  if (MemoryMapCount != 0 && MemoryMap[mapIndex].end < last) last = MemoryMap[mapIndex].end;
  if (last <= address) return;
  u32 span = last - address;  // one less than the bytes up to last, at least 1
  span = span >= kCodeAheadSize ? kCodeAheadSize : (span + 1) & ~1u;
  if (address >= Ahead.refusedBase && address < Ahead.refusedEnd) return;
  if (EmuReadHalfwordsQuietly(Ahead.bytes, address, span) != span) {
    Ahead.refusedBase = address;
    Ahead.refusedEnd = address + span;
    return;
  }
  Ahead.base = address;
  Ahead.count = span;
  Ahead.calls = OutsideCallCount;
}
}  // namespace

void BeginCodeReadAhead(u32 last) {
  EndCodeReadAhead();
  Ahead.on = true;
  Ahead.last = last;
}

void EndCodeReadAhead() {
  Ahead.on = false;
  Ahead.count = 0;
  Ahead.refusedBase = Ahead.refusedEnd = 0;
}

bool CodeReadAheadOn() { return Ahead.on; }

u32 ReadCodeHalf(u32 address) {
  if (!Ahead.on || (address & 1) != 0 || address > Ahead.last || TargetRunning()) return ReadTargetHalf(address);
  // A halfword of the block held lies in the one map range the block was
  // read from: only one outside it looks at the map.
  if (Ahead.count == 0 || Ahead.calls != OutsideCallCount || address - Ahead.base >= Ahead.count) {
    const u32 mapped = IsMappedAddress(address);
    if (mapped == 0) return 0xFFFF;
    FillCodeAhead(address, (mapped - 1) / 2);
    if (Ahead.count == 0 || address - Ahead.base >= Ahead.count) return ReadTargetValue(address, 2);
  }
  ReportEmulatorMemoryError(0);  // a read that succeeds, as the emulator's would
  const u32 at = address - Ahead.base;
  return static_cast<u32>(Ahead.bytes[at]) | static_cast<u32>(Ahead.bytes[at + 1]) << 8;
}
