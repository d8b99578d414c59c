// The CPU variant the debugger is built for.
#pragma once
#include "core/runtime/core_types.h"

// Bits: 0x01 no floating-point view, 0x02 coprocessor registers exist,
// 0x40 V850E extensions (system registers CTPC to DIR, the V850E opcode
// rows, condition operands). The value before the emulator is opened is
// 0x80 (plain V850); at start-up the emulator's chip record chooses it
// (CpuFeaturesOfCore), as a build for that chip would.
inline constexpr u8 kCpuFeaturesOfBuild = 0x80;
inline constexpr u8 kCpuFeatureNoFloat = 0x01;
inline constexpr u8 kCpuFeatureCoprocessor = 0x02;
inline constexpr u8 kCpuFeatureV850E = 0x40;

extern u8 CpuFeatureFlags;

inline bool HasV850EFeatures() { return (CpuFeatureFlags & kCpuFeatureV850E) != 0; }

// The feature flags of a chip record's core (+2): 0 V850 gives 0x80, 1 V850E
// 0xC0; an unknown core keeps the plain V850's.
u8 CpuFeaturesOfCore(u16 core);
