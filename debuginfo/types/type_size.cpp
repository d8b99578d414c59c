// ResolveType and TypeSize.
#include "debuginfo/types/type_size.h"

#include "core/runtime/parse.h"
#include "core/runtime/abort_point.h"
#include "debuginfo/types/type_records.h"

namespace {
// Sizes a type by peeling its aliases, then recursing through references, enumeration bases and
// counted arrays until a basic id or a stored length gives the bytes. The alias loop and the
// recursion each count against TypeNestingLimit, so a cyclic record ends with ErrorWord set and
// size 0. An earlier ErrorWord is kept, and while it is set only types that resolve to basic ids
// still get a size.
void FailNesting() {
  if (!ErrorWord) ErrorWord = 1;
}

u32 SizeAt(TypeId id, int depth) {
  if (depth > TypeNestingLimit) {
    FailNesting();
    return 0;
  }
  id = ResolveType(id);
  if (id == 0) return 0;
  if (IsBasicType(id)) return (id & BasicPointerBits) ? 4 : BasicNibbleSize(id);
  if (ErrorWord) return 0;
  TypeRecordView record{};
  if (!GetTypeRecord(id, &record)) return 0;
  const u8* end = record.data + record.length;
  u32 length = 0;
  switch (record.data[0]) {
    case TagArray: {
      if (GetTypeLength(record.data, end, &length) == 0) return 0;
      // With this style bit clear the field already holds bytes; with it set, 3 elements of 4
      // elements of 4 bytes give 3 * (4 * 4) = 48.
      if (!(TypeRecordStyle & 1)) return length;
      return length * SizeAt(RecordElementType(record), depth + 1);
    }
    case TagStruct:
    case TagClass:
      GetTypeLength(record.data, end, &length);
      return length;
    case TagPointer: {
      const u8 qualifier = record.length > 1 ? record.data[1] : QualPointer;
      if (qualifier == QualReference) return SizeAt(RecordElementType(record), depth + 1);
      return qualifier > QualPointer ? 2 : 4;
    }
    case TagEnum: {
      const TypeId base = RecordElementType(record);
      return base ? SizeAt(base, depth + 1) : 4;
    }
    case TagBitField:
    case TagFunction:
      return 0;
    default:
      InternalError();
  }
}
}  // namespace

TypeId ResolveType(TypeId id) {
  if (id == UntypedNumber) return 0;
  for (int hops = 0; IsTableType(id); ++hops) {
    TypeRecordView record{};
    if (!GetTypeRecord(id, &record) || record.data[0] != TagAlias) return id;
    // Tested only once another alias is found, so a chain of exactly 64 aliases still resolves.
    if (hops >= TypeNestingLimit) {
      FailNesting();
      return 0;
    }
    id = RecordElementType(record);
  }
  return id;
}

u32 TypeSize(TypeId id) { return SizeAt(id, 0); }
