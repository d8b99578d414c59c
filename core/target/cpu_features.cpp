// The CPU variant the debugger is built for.
#include "core/target/cpu_features.h"

u8 CpuFeatureFlags = kCpuFeaturesOfBuild;
