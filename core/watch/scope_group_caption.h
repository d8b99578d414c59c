// The caption of a group of scopes inside an inlined body: the function or
// inlined function whose variables follow in the Local window and the "?"
// listing, and whose variable "?" took from around the body.
#pragma once
#include "core/runtime/core_types.h"

// "<name>" for a function's group, "<name> ｲﾝﾗｲﾝ" for an inlined
// function's (code page 932); owner is the block (1-based) that closes the
// group. The address gives the function's name where its block has none.
void ScopeGroupCaption(u32 owner, u32 address, char* text, u32 size);
