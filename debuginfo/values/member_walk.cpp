// WalkMembers: data member n of a structure, its own members first (those
// of its anonymous structures and unions in their place), then those of its
// base classes depth-first.
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/member_list.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/inspect_source.h"
#include "debuginfo/values/member_print.h"

namespace {
// One target is shared by the whole recursion, so remaining keeps counting down across base
// classes.
struct WalkTarget {
  u32 remaining;
  ValueRecord* owner;
  MemberEntry* entry;
  char* qualifier;
  u32 qualifierSize;
};

// Cuts a long name to fit and still ends it: with a size of 8, a name of 10 characters keeps 7 and
// the NUL.
void SetQualifier(const WalkTarget& t, const char* name, u32 length) {
  if (t.qualifier == nullptr || t.qualifierSize == 0) return;
  if (length >= t.qualifierSize) length = t.qualifierSize - 1;
  for (u32 i = 0; i < length; ++i) t.qualifier[i] = name[i];
  t.qualifier[length] = 0;
}

// The members that the structure printer shows count: named data members
// whose storage exists.
bool CountsAsMember(const ValueRecord& owner, const MemberEntry& entry) {
  if (entry.code != OpType || entry.nameLength == 0) return false;
  ValueRecord member{};
  return MemberValue(owner, entry, &member);
}

// Returns 1, 0 or -1 as WalkMembers does. The owner passed down is already placed at the base
// being walked, so offsets always count from that base.
int Walk(const ValueRecord& owner, TypeId type, const char* tag, u32 tagLength, WalkTarget* t) {
  TypeRecordView record{};
  FlatMemberWalk walk{};
  if (!GetTypeRecord(ResolveType(type), &record) || !BeginFlatMemberWalk(record, &walk)) return -1;
  // Copied before the flat walk runs, so the loop over the bases below starts again at the first
  // entry.
  MemberWalk bases = walk.levels[0].walk;
  MemberEntry entry{};
  while (NextFlatMember(&walk, &entry)) {
    if (!CountsAsMember(owner, entry)) continue;
    // For member 2 of a structure with two own members, remaining drops 2, 1, 0, and the first
    // counted member of the first base matches.
    if (t->remaining-- == 0) {
      *t->entry = entry;
      *t->owner = owner;
      SetQualifier(*t, tag, tagLength);
      return 1;
    }
  }
  if (walk.damaged) return -1;
  // The depth limit also ends the recursion on a record that names itself as its base.
  if (BaseClassDepth >= BaseClassDepthLimit) return 0;
  for (u32 i = 0; i < bases.count; ++i) {
    if (!NextMemberOf(&bases, &entry)) return -1;
    if (entry.code != OpBaseClass && !(entry.code == OpVirtualBase && BaseClassDepth == 0)) continue;
    TypeRecordView base{};
    const char* name = "";
    u32 length = 0;
    if (GetTypeRecord(ResolveType(entry.type), &base)) RecordTagName(base, &name, &length);
    MemberEntry placed = entry;
    // Forces the plain offset path of MemberValue, so that a base is never looked up as a static
    // member or cut as a bit field.
    placed.placement = PlaceOffset;
    ValueRecord baseOwner{};
    MemberValue(owner, placed, &baseOwner);
    ++BaseClassDepth;
    const int found = Walk(baseOwner, entry.type, name, length, t);
    // Lowered before the result is looked at, so every way out leaves the shared counter as it was
    // found.
    --BaseClassDepth;
    if (found != 0) return found;
  }
  return 0;
}
}  // namespace

int WalkMembers(const ValueRecord& value, u32 memberNumber, ValueRecord* owner, MemberEntry* entry, char* qualifier,
                u32 qualifierSize) {
  // Emptied up front, so the caller also reads "" when no member is found.
  if (qualifier != nullptr && qualifierSize != 0) qualifier[0] = 0;
  WalkTarget target{memberNumber, owner, entry, qualifier, qualifierSize};
  return Walk(value, value.type, "", 0, &target);
}
