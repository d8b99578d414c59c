// A walk over the member list of a structure, class or union record that
// keeps its own cursors, for callers that must not disturb the shared ones,
// and the walk that steps into anonymous structures and unions.
#pragma once
#include <vector>

#include "debuginfo/types/type_records.h"

struct MemberWalk {
  const u8* typeCursor;
  const u8* nameCursor;
  const u8* end;
  bool interleaved;
  u32 count;
};
// Sets up the walk; false when the record has no member list.
bool BeginMemberWalk(const TypeRecordView& record, MemberWalk* walk);
bool NextMemberOf(MemberWalk* walk, MemberEntry* entry);

// An unnamed data member whose type is a structure, union or class: C11's
// anonymous structure or union, whose members belong to the record that
// holds it. *record is the member's own record.
bool IsAnonymousMember(const MemberEntry& entry, TypeRecordView* record);

// A walk over a record's entries in which each anonymous structure or union
// gives its own entries in its place (nested ones too, at any depth): every
// entry comes with its offset counted from the start of the outermost
// record. Entries of other kinds (base classes, static members, unnamed
// scalars) come as they are. It reads at most as many entries as one
// record can hold, the anonymous ones among them, so a record that holds
// itself ends it.
struct FlatMemberLevel {
  MemberWalk walk;
  u32 left;    // entries still to read
  u32 offset;  // where the level's record starts
};
struct FlatMemberWalk {
  std::vector<FlatMemberLevel> levels;
  u32 budget;
  bool damaged;  // the walk stopped at an entry it could not read
};
// Sets up the walk; false when the record has no member list.
bool BeginFlatMemberWalk(const TypeRecordView& record, FlatMemberWalk* walk);
// The next entry; false at the end (or at a damaged entry: walk->damaged).
bool NextFlatMember(FlatMemberWalk* walk, MemberEntry* entry);
