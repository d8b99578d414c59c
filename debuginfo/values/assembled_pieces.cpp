// Putting a value together from its pieces bit by bit, and the ring of the
// values too large for a value record.
#include "debuginfo/values/assembled_pieces.h"

namespace {
// Values kept at once: more than one expression or window line reads.
constexpr u32 kKeptValues = 32;

// A key of 0 marks a slot never filled, which is why no value is ever given that key.
struct KeptValue {
  u32 key;
  AssembledPieces pieces;
};
KeptValue KeptValues[kKeptValues];
u32 LastKeptKey = 0;

bool BitKnown(const AssembledPieces& a, u32 bit) { return (a.known[bit / 8] >> (bit % 8) & 1) != 0; }
}  // namespace

bool AppendAssembledBits(AssembledPieces* a, const u8* source, u32 sourceBytes, u32 from, u32 bits, bool known) {
  constexpr u32 kMostBits = kAssembledBytes * 8;
  // Subtracting instead of adding keeps a huge bit count from wrapping past the limit, and a
  // refusal leaves the value untouched.
  if (a->bits > kMostBits || bits > kMostBits - a->bits) return false;
  for (u32 i = 0; i < bits; ++i) {
    const u64 at = static_cast<u64>(from) + i;  // the bit of the source
    const bool given = known && source != nullptr && at / 8 < sourceBytes;
    const u32 to = a->bits + i;
    const u8 mask = static_cast<u8>(1u << (to % 8));
    const bool set = given && (source[at / 8] >> (at % 8) & 1) != 0;
    // Clears as well as sets, so an unknown bit reads as 0 whatever the byte held. With 6 bits
    // described, 3 bits from source bit 4 land in bits 6 and 7 of byte 0 and bit 0 of byte 1.
    a->bytes[to / 8] = static_cast<u8>(set ? a->bytes[to / 8] | mask : a->bytes[to / 8] & ~mask);
    a->known[to / 8] = static_cast<u8>(given ? a->known[to / 8] | mask : a->known[to / 8] & ~mask);
  }
  a->bits += bits;
  return true;
}

bool AssembledBytesKnown(const AssembledPieces& a, u32 offset, u32 count) {
  if (offset > kAssembledBytes || count > kAssembledBytes - offset) return false;
  // A byte must also lie wholly within the described bits: with 12 described, byte 1 fails because
  // 16 > 12.
  for (u32 i = offset; i < offset + count; ++i)
    if (a.known[i] != 0xFF || (i + 1) * 8 > a.bits) return false;
  return true;
}

bool AssembledAnyKnown(const AssembledPieces& a) {
  for (u32 bit = 0; bit < a.bits && bit < kAssembledBytes * 8; ++bit)
    if (BitKnown(a, bit)) return true;
  return false;
}

// True for a value with no described bits, where AssembledAnyKnown gives false.
bool AssembledAllKnown(const AssembledPieces& a) {
  for (u32 bit = 0; bit < a.bits && bit < kAssembledBytes * 8; ++bit)
    if (!BitKnown(a, bit)) return false;
  return true;
}

u64 AssembledLowBits(const AssembledPieces& a) {
  u64 value = 0;
  for (u32 i = 0; i < 8; ++i) value |= static_cast<u64>(a.bytes[i]) << (8 * i);
  return value;
}

u32 KeepAssembledPieces(const AssembledPieces& a) {
  // Steps over 0 when the counter wraps.
  if (++LastKeptKey == 0) LastKeptKey = 1;
  // Key 33 takes slot 1 again and so drops key 1.
  KeptValue& kept = KeptValues[LastKeptKey % kKeptValues];
  kept.key = LastKeptKey;
  kept.pieces = a;
  return LastKeptKey;
}

const AssembledPieces* FindAssembledPieces(u32 key) {
  if (key == 0) return nullptr;
  const KeptValue& kept = KeptValues[key % kKeptValues];
  // The pointer leads into the ring itself, so a later KeepAssembledPieces call that reuses the
  // slot overwrites what it shows.
  return kept.key == key ? &kept.pieces : nullptr;
}
