// The core's copy of the target registers.
#include "core/target/register_file.h"

#include "core/target/cpu_features.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/target/system_register_names.h"

// Keeps two copies of the target's registers: RegisterFile, the working values, and
// LastReadRegisters, the values last known to match the emulator. A full read fills both, and the
// write-back sends only registers where the two differ. They are laid out differently:
// LastReadRegisters is indexed by the emulator's block index, RegisterFile.system by system
// register number, so each transfer has to translate between them.
RegisterFileRecord RegisterFile;
u32& ProgramCounter = RegisterFile.pc;
u32 LastReadRegisters[RegisterBlockCount];
u32 CoprocessorRegs[2][32];

namespace {
const char* const kRegisterNames[33] = {
    "R0",  "R1",  "R2",  "R3",  "R4",  "R5",  "R6",  "R7",  "R8",  "R9",  "R10",
    "R11", "R12", "R13", "R14", "R15", "R16", "R17", "R18", "R19", "R20", "R21",
    "R22", "R23", "R24", "R25", "R26", "R27", "R28", "R29", "R30", "R31", "PC"};

u8 PresenceByte(u32 number) {
  if (number <= 5) return 0xFF;
  if (number >= 16 && number <= 21) return 0x40;
  return 0;
}

// Write-back order after the general registers: block index and the system
// register that holds its value.
struct WriteBackSlot {
  u32 blockIndex;
  u32 systemNumber;
};
constexpr WriteBackSlot kSystemWriteBack[] = {
    {ZYN_REG_PSW, SysPSW},     {ZYN_REG_EIPC, SysEIPC}, {ZYN_REG_EIPSW, SysEIPSW},
    {ZYN_REG_FEPC, SysFEPC},   {ZYN_REG_FEPSW, SysFEPSW}, {ZYN_REG_ECR, SysECR}};

// LastReadRegisters moves on only when the emulator accepts the value, so a refused register still
// differs and is tried again at the next write-back.
void WriteIfChanged(u32 number, u32 value) {
  if (value == LastReadRegisters[number]) return;
  if (ReportEmulatorError(EmuSetRegister(number, value)) == 0) LastReadRegisters[number] = value;
}
}  // namespace

const char* RegisterName(u32 index) { return index < 33 ? kRegisterNames[index] : ""; }

const char* SystemRegisterNameOf(u32 number) { return number < 32 ? SystemRegisterName(number) : ""; }

bool IsSystemRegisterPresent(u32 number) {
  // One shared bit is enough: 16 to 21 need bit 0x40 of CpuFeatureFlags, while 0 to 5 accept any
  // of its low eight bits.
  return number < 32 && (static_cast<u16>(PresenceByte(number)) & static_cast<u16>(CpuFeatureFlags)) != 0;
}

void ReadAllRegisters() {
  u32 block[RegisterBlockCount] = {};
  // A failed block read leaves both copies as they were.
  if (ReportEmulatorError(EmuReadAllRegisters(block))) return;
  for (u32 i = 0; i < RegisterBlockCount; ++i) LastReadRegisters[i] = block[i];
  for (u32 i = 0; i < 32; ++i) RegisterFile.r[i] = block[i];
  ProgramCounter = block[ZYN_REG_PC];
  // Relies on the block holding EIPC to ECR consecutively in system number order; PSW lies
  // elsewhere and is copied separately.
  for (u32 n = 0; n <= SysECR; ++n) RegisterFile.system[n] = block[ZYN_REG_EIPC + n];
  RegisterFile.system[SysPSW] = block[ZYN_REG_PSW];
  RegisterFile.system[SysExtra] = block[ZYN_REG_EXTRA];
  // CTPC to DIR are not in the register block: each is read on its own (a
  // register the emulator does not give reads 0).
  for (u32 n = SysCTPC; n <= SysDIR; ++n) {
    u32 value = 0;
    if (EmuGetRegister(static_cast<u32>(ZYN_REG_SYSTEM) + n, &value) != 0) value = 0;
    RegisterFile.system[n] = value;
  }
}

void ReadPC() {
  u32 pc = 0;
  if (ReportEmulatorError(EmuGetRegister(ZYN_REG_PC, &pc))) return;
  ProgramCounter = pc;
  // Updating both copies keeps the next write-back from taking the fresh PC for an edit.
  LastReadRegisters[ZYN_REG_PC] = pc;
}

void WriteBackRegisters() {
  for (u32 i = 0; i < 32; ++i) WriteIfChanged(i, RegisterFile.r[i]);
  WriteIfChanged(ZYN_REG_PC, ProgramCounter);
  for (const WriteBackSlot& s : kSystemWriteBack) WriteIfChanged(s.blockIndex, RegisterFile.system[s.systemNumber]);
}

u32 CurrentProgramCounter() { return ProgramCounter; }
