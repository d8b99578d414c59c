// Target memory access for the whole core and the data windows: tested
// against the memory map, cached while the target runs, and stopping a
// running target for the length of an access where it must.
#pragma once
#include "core/runtime/core_types.h"

// The 16-byte aligned block that holds the last byte read while the target
// ran; ReadCacheBase 0xFFFFFFFF = empty.
constexpr u32 ReadCacheEmpty = 0xFFFFFFFFu;
extern u32 ReadCacheBase;
extern u8 ReadCacheData[16];
// Start of the emulator's 1024-byte real-time RAM window.
extern u32 RealtimeRamBase;
constexpr u32 RealtimeRamSize = 1024;

void InvalidateReadCache();
// Stops a background run around an access that needs the target stopped
// and runs it on; run control sets these (null: nothing runs in the
// background).
struct TargetSuspendCalls {
  void (*suspend)();
  void (*resume)();
};
extern TargetSuspendCalls TargetSuspend;
// Called by the command dispatcher before each command: the cache is
// emptied and an earlier command's MemoryFault no longer blocks a run.
void BeginCommandTargetAccess();
// Counts those calls: what holds for the length of one command holds while
// it stays the same.
extern u32 CommandTargetAccessCount;

// Unmapped reads give all ones of their width; unmapped writes are dropped.
// Only the first address of a multi-byte access is tested against the map:
// one that runs past the end of its range goes to the emulator, which
// refuses what it cannot do (MemoryFault -1 and its text as the status).
u32 ReadTargetByte(u32 address);
u32 ReadTargetHalf(u32 address);
u32 ReadTargetWord(u32 address);
void WriteTargetByte(u32 address, u32 value);
void WriteTargetHalf(u32 address, u32 value);
void WriteTargetWord(u32 address, u32 value);
// Write, read back at the same width; a difference sets ErrorWord to 1.
void WriteTargetByteVerify(u32 address, u32 value);
void WriteTargetHalfVerify(u32 address, u32 value);
void WriteTargetWordVerify(u32 address, u32 value);
// No map test, no cache, no suspension (peripheral registers).
u32 ReadTargetByteRaw(u32 address);
u32 ReadTargetHalfRaw(u32 address);
u32 ReadTargetWordRaw(u32 address);
void WriteTargetByteRaw(u32 address, u32 value);
void WriteTargetHalfRaw(u32 address, u32 value);
void WriteTargetWordRaw(u32 address, u32 value);
// count bytes, not tested against the map: the emulator refuses what it
// cannot do (a read fills the rest with 0xFF). While the target runs a read inside the
// real-time RAM window does not stop it; from the front end's stack a read
// outside gives 0xFF bytes and a write is refused with the "target running"
// status.
void ReadTargetBlock(void* buffer, u32 address, u32 count);
void WriteTargetBlock(const void* buffer, u32 address, u32 count);

// Target memory: the read cache is dropped at the start of every command.
void InvalidateTargetCache();

// A listing's read-ahead of code. While a listing has named the last
// address it may read, ReadCodeHalf takes the halfwords of a stopped target
// from a block read ahead in one emulator call (up to that address and
// within the map range that holds them). The block holds while no other
// call goes out to the emulator (a write, a run, a map change all do) and
// is dropped at the start of every command. A halfword the block does not
// hold is read as ReadTargetHalf reads it, with the same error where that
// read fails. Without a listing ReadCodeHalf is ReadTargetHalf.
void BeginCodeReadAhead(u32 last);
void EndCodeReadAhead();
u32 ReadCodeHalf(u32 address);
// True while a read-ahead is on (an inner reader keeps the outer one's).
bool CodeReadAheadOn();
