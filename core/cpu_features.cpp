/*
 * Defines the CPU feature flags, which start at the build's own constant.
 */
#include "core/cpu_features.h"

u8 CpuFeatureFlags = kCpuFeaturesOfBuild;
