// The I/O window's access to the target's registers, to numbers the user
// types and to the data of string items.
#pragma once
#include "core/runtime/core_types.h"

// 1, 2 or 4 bytes; any other width reads 0 and writes nothing. Raw
// accesses skip the memory-map test, mapped ones make it.
u32 IoReadRaw(u32 address, u32 width);
u32 IoReadMapped(u32 address, u32 width);
void IoWriteRaw(u32 address, u32 value, u32 width);
void IoWriteMapped(u32 address, u32 value, u32 width);

// The core's number parser, set by the layer that owns it: the text in
// radix 16 (an expression) or another radix (a decimal); false when the
// parser reported an error.
extern bool (*IoValueTextParser)(const char* text, int radix, u32* value);
// 0 and the value, or 1 when the text is no number (or no parser is set).
int IoParseValueText(const char* text, int radix, u32* value);

// The text that every "str" and "strd" item shows (initially "12345678").
constexpr u32 IoItemTextLimit = 64;
const char* IoReadItemText(u32 itemParameter);
// Replaces it: 0, or 1 for a text longer than the limit.
int IoWriteItemText(u32 itemParameter, const char* text);
