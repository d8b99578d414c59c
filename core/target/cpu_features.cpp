// The CPU variant the debugger is built for.
#include "core/target/cpu_features.h"

u8 CpuFeatureFlags = kCpuFeaturesOfBuild;

u8 CpuFeaturesOfCore(u16 core) {
  return core == 1 ? static_cast<u8>(kCpuFeaturesOfBuild | kCpuFeatureV850E) : kCpuFeaturesOfBuild;
}
