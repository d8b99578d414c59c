// Memory blocks of the core.
#pragma once
#include "core/runtime/core_types.h"

// The largest block the core asks for; larger requests fail.
constexpr u32 GlobalMemoryLimit = 1u << 30;

// A zero-filled block, or null after "WINDOWS ERROR Memory full" was shown.
// Blocks are whole pages of the host: for large tables, not small items.
void* AllocGlobalMemory(u32 bytes);
// Frees a block that AllocGlobalMemory returned (null is ignored).
void FreeGlobalMemory(void* block);
