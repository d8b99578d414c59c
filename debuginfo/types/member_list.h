// A walk over the member list of a structure, class or union record that
// keeps its own cursors, for callers that must not disturb the shared ones.
#pragma once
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
