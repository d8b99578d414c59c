// The bytes of a value put together from its pieces, each bit marked known
// or not, and the store of such values larger than a value record holds.
#pragma once
#include "core/runtime/core_types.h"
#include "debuginfo/store/computed_places.h"

// The most bytes a value put together from pieces holds.
constexpr u32 kAssembledBytes = kMaxPiecedBytes;

// The value's bits in the order of its pieces (the first piece gives the
// lowest bits): bits of them described so far; known has a bit set for
// each bit a piece gave (an empty piece, a register the frame does not
// know, or bits beyond what a place holds leave it clear).
struct AssembledPieces {
  u32 bits;
  u8 bytes[kAssembledBytes];
  u8 known[kAssembledBytes];
};

// Puts bits bits of source (sourceBytes little-endian bytes, null for
// none), from its bit from on, behind the bits already described; bits
// beyond the source are described but not known, as are all of them when
// known is false. false when the value would grow beyond kAssembledBytes.
bool AppendAssembledBits(AssembledPieces* a, const u8* source, u32 sourceBytes, u32 from, u32 bits, bool known);
// Whether every bit of the bytes [offset, offset + count) was given.
bool AssembledBytesKnown(const AssembledPieces& a, u32 offset, u32 count);
// Whether any described bit, or every one, was given.
bool AssembledAnyKnown(const AssembledPieces& a);
bool AssembledAllKnown(const AssembledPieces& a);
// The first 8 bytes as a number (byte 0 lowest).
u64 AssembledLowBits(const AssembledPieces& a);

// Keeps a value's bytes for the value record that shows it: its key (never
// 0). The store is a ring of the latest values; an old key finds nothing.
u32 KeepAssembledPieces(const AssembledPieces& a);
// The bytes kept under the key, null when the ring has moved on.
const AssembledPieces* FindAssembledPieces(u32 key);
