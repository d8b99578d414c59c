// The core's copy of the target registers: read from the emulator after
// every stop, edited by commands, written back (only what changed) before
// the next run or step.
#pragma once
#include "core/runtime/core_types.h"

struct RegisterFileRecord {
  u32 r[32];
  u32 pc;
  u32 reserved;
  u32 system[32];  // by system register number
};
static_assert(sizeof(RegisterFileRecord) == 66 * 4);
extern RegisterFileRecord RegisterFile;
// The PC: word 32 of RegisterFile seen as an array.
extern u32& ProgramCounter;
// The emulator's register block as last read (R0-R31, PC, EIPC, EIPSW, FEPC,
// FEPSW, ECR, PSW, one further value).
constexpr u32 RegisterBlockCount = 40;
extern u32 LastReadRegisters[RegisterBlockCount];
// The two values of each coprocessor register.
extern u32 CoprocessorRegs[2][32];

// System register numbers.
enum : u32 {
  SysEIPC = 0, SysEIPSW = 1, SysFEPC = 2, SysFEPSW = 3, SysECR = 4, SysPSW = 5, SysExtra = 6,
  SysCTPC = 16, SysCTPSW = 17, SysDBPC = 18, SysDBPSW = 19, SysCTBP = 20, SysDIR = 21,
};

// "R0".."R31", "PC" for 0..32.
const char* RegisterName(u32 index);
// The system register's name ("" for numbers that hold none).
const char* SystemRegisterNameOf(u32 number);
// Whether system register n exists for CpuFeatureFlags.
bool IsSystemRegisterPresent(u32 number);

// ZynReadAllReg into LastReadRegisters and RegisterFile; CTPC to DIR
// (system registers 16 to 21) by ZynGetReg one by one.
void ReadAllRegisters();
// The PC alone (also into LastReadRegisters[32]).
void ReadPC();
// ZynSetReg for every register that differs from LastReadRegisters, in the
// order R0-R31, PC, PSW, EIPC, EIPSW, FEPC, FEPSW, ECR. Failures are
// reported and do not stop the others. (The emulator has no register number
// for system register 6 and CTPC..DIR: the register commands refuse to
// change them, so no edit stays in the core copy only.)
void WriteBackRegisters();

u32 CurrentProgramCounter();
