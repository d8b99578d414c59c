// String and block helpers of the core (counts are 32 bits).
#pragma once
#include "core/runtime/core_types.h"

// The first byte of a Shift-JIS double-byte character.
bool IsLeadByte(u8 c);

// Copies a NUL-terminated text; returns the bytes copied with the NUL.
u32 StrCopyLen(char* destination, const char* source);
u32 StrCopyCounted(char* destination, const char* source);
// Copies at most size - 1 bytes and terminates; returns the length copied.
u32 StrCopyBounded(char* destination, u32 size, const char* source);
// Copies at most size - 1 bytes of text into out without splitting a
// double-byte character; returns the length copied.
u32 CopyTextCut(char* out, u32 size, const char* text);
void StrAppend(char* destination, const char* source);
u32 StrAppendBounded(char* destination, u32 size, const char* source);
u32 StrLength(const char* text);
int StrCompare(const char* a, const char* b);
int StrCompareUnsigned(const char* a, const char* b);
int StrCompareNoCase(const char* a, const char* b);
// An ASCII letter in upper case; every other byte (double-byte halves
// included) unchanged.
inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

void MoveBlock(const void* source, void* destination, u32 count);
void CopyBlock(const void* source, void* destination, u32 count);
void CopyBytes(const void* source, void* destination, u32 count);
void FillBytes(void* destination, u32 count, u8 value);
void FillBlock(void* destination, u32 count, u8 value);
u32 LinearAddress20(u16 offset, u16 segment);
int CompareSegmented(u32 a, u32 b);
u32 SameAddress(u32 address);
