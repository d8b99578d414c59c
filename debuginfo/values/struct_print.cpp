// The structure printer: the members of a structure, union or class and
// of its base classes in braces, always on one line.
#include "debuginfo/types/member_list.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/inspect_source.h"
#include "debuginfo/values/member_print.h"
#include "debuginfo/values/value_printers.h"
#include "debuginfo/values/value_text.h"

namespace {
struct StructPrint {
  u32 printed = 0;
  bool full = false;
};

// The tag name of a base class record, terminated, cut to the buffer.
void BaseTagName(const TypeRecordView& record, char* out, u32 size) {
  const char* name = nullptr;
  u32 length = 0;
  out[0] = 0;
  if (!RecordTagName(record, &name, &length)) return;
  if (length >= size) length = size - 1;
  for (u32 i = 0; i < length; ++i) out[i] = name[i];
  out[length] = 0;
}

// Prints the data members of the walk's record (own entries only, those of
// its anonymous structures and unions in their place).
void PrintOwnMembers(const ValueRecord& owner, const TypeRecordView& record, const char* qualifier, bool allEntries,
                     StructPrint* state) {
  FlatMemberWalk walk{};
  if (!BeginFlatMemberWalk(record, &walk)) return;
  MemberEntry entry{};
  while (!state->full && NextFlatMember(&walk, &entry)) {
    if (!allEntries && entry.code != OpType) continue;
    const int result = PrintMember(owner, entry, PrintCompact, state->printed != 0, qualifier);
    if (result == MemberSkipped) continue;
    ++state->printed;
    if (result == MemberLineFull) state->full = true;
  }
}

// The owner moved to the base class of the entry.
ValueRecord BaseOwner(const ValueRecord& owner, const MemberEntry& entry) {
  ValueRecord base{};
  MemberEntry placed = entry;
  placed.placement = PlaceOffset;
  placed.bitField = 0;
  MemberValue(owner, placed, &base);
  return base;
}

// The members of each base class of the walk's record, depth-first.
void PrintBaseMembers(const ValueRecord& owner, MemberWalk walk, StructPrint* state) {
  if (BaseClassDepth >= BaseClassDepthLimit) return;
  MemberEntry entry{};
  for (u32 i = 0; i < walk.count && !state->full; ++i) {
    if (!NextMemberOf(&walk, &entry)) return;
    if (entry.code != OpBaseClass && !(entry.code == OpVirtualBase && BaseClassDepth == 0)) continue;
    TypeRecordView base{};
    MemberWalk baseWalk{};
    if (!GetTypeRecord(ResolveType(entry.type), &base) || !BeginMemberWalk(base, &baseWalk)) continue;
    char qualifier[256];
    BaseTagName(base, qualifier, sizeof qualifier);
    const ValueRecord baseOwner = BaseOwner(owner, entry);
    ++BaseClassDepth;
    PrintOwnMembers(baseOwner, base, qualifier, false, state);
    if (!state->full) PrintBaseMembers(baseOwner, baseWalk, state);
    --BaseClassDepth;
  }
}
}  // namespace

void PrintStruct(const ValueRecord& v, const TypeRecordView& record, const ValuePlace&) {
  MemberWalk walk{};
  if (!BeginMemberWalk(record, &walk) || walk.count == 0) {
    if (InspectSource.kind == InspectNothing) {
      InspectSource.kind = InspectStruct;
      InspectSource.count = InspectSource.shownCount = 0;
      InspectSource.value = v;
    }
    ValuePutString("{}");
    return;
  }
  ValuePutChar('{');
  const bool claimed = InspectSource.kind == InspectNothing;
  if (claimed) {
    InspectSource.kind = InspectStruct;
    InspectSource.count = InspectSource.shownCount = static_cast<u16>(walk.count);
    InspectSource.value = v;
    InspectSource.members = walk;
  }
  StructPrint state;
  PrintOwnMembers(v, record, nullptr, true, &state);
  if (!state.full) PrintBaseMembers(v, walk, &state);
  if (claimed) InspectSource.count = static_cast<u16>(state.printed);
  if (!state.full) ValuePutChar('}');
}
