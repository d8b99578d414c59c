// The CPU variant the debugger is built for.
#pragma once
#include "core/runtime/core_types.h"

// Bits: 0x01 no floating-point view, 0x02 coprocessor registers exist,
// 0x40 V850E extensions (system registers CTPC to DIR, the V850E opcode
// rows, condition operands). The build constant is 0x80 (plain V850);
// tests set 0xC0 to exercise the V850E rows.
inline constexpr u8 kCpuFeaturesOfBuild = 0x80;
inline constexpr u8 kCpuFeatureNoFloat = 0x01;
inline constexpr u8 kCpuFeatureCoprocessor = 0x02;
inline constexpr u8 kCpuFeatureV850E = 0x40;

extern u8 CpuFeatureFlags;

inline bool HasV850EFeatures() { return (CpuFeatureFlags & kCpuFeatureV850E) != 0; }
