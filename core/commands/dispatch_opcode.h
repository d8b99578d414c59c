// The opcode dispatcher: built-in commands are opcodes 0xA0 to 0xFF.
#pragma once
#include "core/runtime/core_types.h"

using OpcodeHandler = void (*)();
constexpr u32 OpcodeCount = 96;
// Indexed by opcode - 0xA0; slots without a command report the command error.
extern const OpcodeHandler OpcodeHandlerTable[OpcodeCount];

// Runs the handler of opcode on CommandLine (when it is not empty) with
// CommandBreakCode 1. The target read cache is dropped before the handler
// runs; the emulator's fault flag is cleared afterwards.
void DispatchOpcode(u8 opcode);
