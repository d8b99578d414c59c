// Reading a variable whose pieces lie in registers and memory.
#include "debuginfo/values/piece_value.h"

#include "core/target/target_memory.h"
#include "debuginfo/values/value_access.h"

bool ReadPiecedValue(const ScopeRecord& record, ValueRecord* v) {
  ScopePieceTable table{};
  if (!LoadScopePieces(record, &table)) return false;
  u64 whole = 0;
  u32 shift = 0;
  for (u32 i = 0; i < table.count; ++i) {
    const ScopePiece& p = table.pieces[i];
    ValueRecord place{};
    place.kind = static_cast<u16>(p.kind);
    place.location = p.location;
    place.baseRegister = p.baseRegister;
    u32 registerValue = 0;
    int isRegister = 0;
    const u32 address = ValueAddress(&place, &registerValue, &isRegister);
    u32 word = registerValue;
    if (!isRegister) {
      word = p.size == 1 ? ReadTargetByte(address) : p.size == 2 ? ReadTargetHalf(address) : ReadTargetWord(address);
    }
    if (p.size < 4) word &= (1u << (8 * p.size)) - 1;
    if (shift < 64) whole |= static_cast<u64>(word) << shift;
    shift += 8u * p.size;
  }
  v->kind = KindValue | LocNone;
  v->location = 0;
  v->value = static_cast<u32>(whole);
  v->high = static_cast<u32>(whole >> 32);
  return true;
}
