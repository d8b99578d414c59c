// The emulator's environment and its configuration file "kstdruvo.cfg":
// memory map, initial PC and SP, peripheral base, read at every
// initialisation.
#pragma once
#include "core/runtime/core_types.h"
#include "platform/emulator/zyn4w32.h"

// The chip code the emulator reports (the chip record's +4).
extern u16 CpuId;
// The 10-byte CPU settings record as last read.
extern ZynEnvRec CpuSettingsRecord;
// The last size word chosen by ENV or the environment dialog; 0xFFFF none.
extern u32 LastEnvSizeWord;
extern u32 InitPc, InitSp, PeripheralIoBase;
extern u16 InitPcGiven, InitSpGiven, PeripheralIoBaseGiven;

// Longest configuration line (without its line end).
constexpr u32 ConfigLineLimit = 127;

// (Re)initialises the emulator: state, configuration file, real-time RAM
// base, initial PC and SP. first = 0 at the core's start (a bad or missing
// file ends the program), 1 for INIT and the recovery after a failure.
void InitEmulator(int first);
// Reads "kstdruvo.cfg" from the current directory. Returns 0 when it was
// read without complaint.
int ReadEmulatorConfig(int first);
// Reads the settings record and applies LastEnvSizeWord; 0 or the code.
u32 ReadCpuSettings();
