// The core's wait for one key, for the pauses of the command language.
#pragma once
#include "core/runtime/core_types.h"

// Places the caret and waits for a key (a command file's character while
// one is read); Ctrl+C is passed over. Returns the key's character.
u8 WaitKey();
