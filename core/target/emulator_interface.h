// The emulator interface layer: every call of the emulator library goes
// through these wrappers. They own the connection handle, build the records
// the library takes and turn its result codes into the core's error state.
#pragma once
#include "core/runtime/core_types.h"
#include "platform/emulator/zyn4w32.h"

// The connection handle from ZynOpen; 0 while no connection is open.
extern u32 EmulatorHandle;
constexpr u32 EmulatorIdentTextSize = 128;
// The printable start of the emulator's answer to a lone carriage return.
extern char EmulatorIdentText[EmulatorIdentTextSize];
constexpr u32 EmulatorCommandBufferSize = 4096;
// Monitor commands go out in this buffer; the reply comes back in it.
extern char EmulatorCommandBuffer[EmulatorCommandBufferSize];
// 1 from the start of a run or step until its stop was seen.
extern u32 TargetExecuting;
// Counts the changes to the target that the emulator layer makes: every
// write or fill of target memory, every start of a run or step, every
// initialisation and reset. What is kept from reading the target holds
// while the count stays.
extern u32 TargetChangeCount;
// The clock count of the last run (ZynGetTimer).
extern u32 ClockCount;

// ---- Connection ----------------------------------------------------------
// Opens and initialises the connection (before the core starts): 0 open,
// 1 failed (the failure was shown in a box; the program is to end).
int OpenEmulator();
// ZynInit, all registers read, trace off, default trace mode. first = 0 at
// the core's start.
void InitEmulatorState(int first);
void ResetEmulator();
// Ends the connection (result ignored).
void CloseEmulator();
bool EmulatorConnected();
// Prints EmulatorIdentText and a newline.
void PrintEmulatorIdent();

// ---- Memory (errors through ReportEmulatorMemoryError) -------------------
u32 EmuReadByte(u32 address);
u32 EmuReadHalf(u32 address);
u32 EmuReadWord(u32 address);
void EmuWriteByte(u32 address, u32 value);
void EmuWriteHalf(u32 address, u32 value);
void EmuWriteWord(u32 address, u32 value);
// Byte blocks; a failed read leaves 0xFF in the bytes not read.
u32 EmuReadBlock(void* buffer, u32 address, u32 count);
u32 EmuWriteBlock(const void* buffer, u32 address, u32 count);
// Byte blocks that stop at the first byte the emulator refuses, without
// reporting (the target's own system calls): the bytes done.
u32 EmuReadBlockUntilFault(void* buffer, u32 address, u32 count);
u32 EmuWriteBlockUntilFault(const void* buffer, u32 address, u32 count);
// Halfwords in one call (count bytes, even, at an even address), without
// reporting: count when the emulator read them all, else 0 (what it
// refused is for a read of its own to report).
u32 EmuReadHalfwordsQuietly(void* buffer, u32 address, u32 count);
// Size 1, 2 or 4; other sizes do nothing (and read 0).
u32 ReadTargetValue(u32 address, int size);
void WriteTargetValue(u32 address, u32 value, int size);
// The block calls of transfers: skipped with 1 once ProgressCancelled is set.
int TransferReadBlock(void* buffer, u32 address, u32 count);
int TransferWriteBlock(const void* buffer, u32 address, u32 count);
// Fills length bytes at address with the repeated items (count items in
// 4-byte slots, size code 0 bytes, 1 halfwords, 2 words). 1 after an error.
int FillTargetMemory(u32 address, u32 length, const u32* items, u32 count, int sizeCode);
void EmuSetRealtimeBase(u32 base);
// Reads inside the real-time RAM window while the target runs.
u32 ReadRealtimeRam(void* buffer, u32 address, u32 count);

// ---- Registers -----------------------------------------------------------
u32 EmuReadAllRegisters(u32* block /* [ZYN_REG_COUNT] */);
u32 EmuGetRegister(u32 number, u32* value);
u32 EmuSetRegister(u32 number, u32 value);

// ---- Execution -----------------------------------------------------------
// Writes back the changed registers, then ZynStep (step 1) or ZynRun.
u32 WriteRegistersAndRun(int step);
// ZynBreak only while TargetExecuting; 1 when sent.
int BreakIfRunning();
void EmuBreak();
// 1 while the emulator reports the program running; 0 stopped or failed.
int EmuIsRunning();
// Blocks until the running target stops or timeoutMs pass.
void EmuWaitStop(u32 timeoutMs);
u32 EmuGetBreakStatus(u32* status);
u32 EmuGetTimer(u32* count);

// ---- Break points and events ---------------------------------------------
// Results become ErrorWord (EmuSetBreakpoint, SetEmulatorBreak,
// RemoveEmulatorBreak) or are only reported (EmuRemoveBreakpoint).
u32 EmuSetBreakpoint(u32 address);
u32 SetEmulatorBreak(u32 address);
u32 EmuRemoveBreakpoint(u32 address);
u32 RemoveEmulatorBreak(u32 address);
u32 EmuSetTrigPoint(const ZynTrigPoint& trigger);
u32 EmuRemoveTrigPoint(u32 id);
// Access code of a trigger point by the event's access type 0 to 3.
u16 TriggerAccessCode(int accessType);
u32 EmuSetTraceModeRecord(u16 delay, u16 tagMode);
u32 EmuTrace(int on);
// ZynOpenTrace: 0, 95 and 229 are not errors; 46 is returned unreported.
u32 OpenTraceAt(u32 frame);
// ZynReadTrace: 229 (no more data) is returned unreported.
u32 EmuReadTrace(ZynTraceFrame* frame);

// ---- Environment and emulation memory --------------------------------------
u32 EmuGetEnv(ZynChipRec* chip, ZynEnvRec* env);
u32 EmuSetEnv(const ZynEnvRec& env);
u32 EmuMap(u16 kind, u32 start, u32 size);
// Lists at most capacity entries; *count gets the entries filled.
u32 EmuMapList(ZynMapEntry* entries, u32 capacity, u32* count);

// ---- Monitor ---------------------------------------------------------------
// Sends EmulatorCommandBuffer (terminated at its last byte first); the reply
// stands NUL-terminated in the buffer afterwards.
u32 SendEmulatorCommand();

