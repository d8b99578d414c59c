// The debug readers' shared scope-record adders.
#include "debuginfo/loaders/loader_scopes.h"

#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"

int AddLoaderScope(i16 kind, u32 location, u32 type, u32 size, const char* name, u32 baseRegister) {
  ScopeRecord r{};
  r.kind = kind;
  r.location = location;
  r.type = type;
  r.size = size;
  r.link = 0;
  r.name = 1;  // functions and blocks have no name of their own
  if (name != nullptr) {
    r.name = StoreName(name);
    // A handle of 0 counts as a full store only for a non-empty name; an empty one is stored with
    // whatever handle it gets.
    if (r.name == 0 && *name != 0) return 3;
  }
  r.baseRegister = baseRegister;
  return AddScopeRecord(&r) == 0 ? 0 : 3;
}

int AddChainEndingScope(i16 kind, u32 location, u32 type, const char* name) {
  // Read before the add, so the link goes to the block that was last until then. It is 1-based
  // while links are 0-based: with last 5 and 8 records after the add, record 4 links to 7. A
  // failed add leaves the chain open.
  const u32 last = LastBlockRecord;
  if (AddLoaderScope(kind, location, type, 0, name) != 0) return 3;
  if (last != 0) ScopeAt(last - 1)->link = ScopeCount - 1;
  LastBlockRecord = 0;
  return 0;
}

int EndFunctionChain(u32 location, u32 type, const char* name) {
  if (LastBlockRecord == 0) return 0;
  return AddChainEndingScope(ScopeChainEnd, location, type, name);
}

int MergeIntoUnit(u32 unitRecord, u32 low, u32 size) {
  if (unitRecord == 0 || size == 0) return 0;
  ScopeRecord* unit = ScopeAt(unitRecord - 1);
  if (unit->location != 0xFFFFFFFFu) {
    if (unit->size == 0) {
      unit->location = low;
      unit->size = size;
      return 0;
    }
    // The end is measured from the unit's start: in a unit at 0x1000 of size 0x200, low 0x1100
    // with size 0x100 gives 0x200 and adds nothing; size 0x101 is merged.
    if (low >= unit->location && low + size - unit->location <= unit->size) return 0;
  }
  return MergeAddressRange(&unit->location, &unit->size, low, low + size) == 0 ? 0 : 3;
}

int TakeInNestedCode(u32 outer, u32 inner) {
  if (outer == 0 || inner == 0 || outer > ScopeCount || inner > ScopeCount) return 0;
  constexpr u32 kPieces = 64;
  CodePiece pieces[kPieces];
  const ScopeRecord* nested = ScopeAt(inner - 1);
  const u32 count = AddressRangePieces(nested->location, nested->size, pieces, kPieces);
  ScopeRecord* r = ScopeAt(outer - 1);
  for (u32 i = 0; i < count; ++i) {
    const CodePiece& p = pieces[i];
    if (p.low >= p.high) continue;
    // The end is exclusive, so the last byte tested is high - 1; the check above keeps that from
    // falling below low.
    if (InAddressRange(p.low, r->location, r->size) && InAddressRange(p.high - 1, r->location, r->size)) continue;
    KeepOwnCode(outer);
    if (MergeAddressRange(&r->location, &r->size, p.low, p.high) != 0) return 3;
  }
  return 0;
}

// The result points into the caller's string, and one underscore at most goes: "__x" gives "_x".
const char* StripLeadingUnderscore(const char* name) {
  if (name != nullptr && name[0] == '_' && !NoUnderscoreFlag) return name + 1;
  return name;
}
