// Names of the debug information: up to four characters (or '_' and up to
// four) packed into the NameHandle, longer ones in the string pool.
#pragma once
#include "core/runtime/core_types.h"

using NameHandle = u32;

// Handles below this are pool handles; any other value is packed.
constexpr u32 PackedNameLimit = 0x10000000;

// 0 when the pool is full.
NameHandle StoreName(const char* name);
// Writes the name (cut to size - 1 characters, NUL-terminated); its length
// including the NUL.
u32 NameText(NameHandle handle, char* buffer, u32 size);
