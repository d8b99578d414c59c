// Member lists of structure, class and union records in both layouts, tag
// names, the union rule and the walk through anonymous members.
#include "debuginfo/types/member_list.h"

#include "debuginfo/types/type_size.h"

// Decodes member lists from raw record bytes. BeginMemberWalk places one cursor at the five-byte
// type operands and one at the names with their placements, and NextMemberOf moves both on by one
// entry. BeginMemberList and NextMember run the same walk with its state in these shared
// variables, so only one such list can be open at a time. The flat walk keeps a stack of member
// walks to step into anonymous members and back out.
const u8* MemberTypeCursor = nullptr;
const u8* MemberNameCursor = nullptr;
const u8* MemberListEnd = nullptr;
bool MemberListInterleaved = false;

namespace {
u32 ReadWord(const u8* p) {
  // Putting the word together from bytes, low byte first, lets an operand start at any alignment.
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

bool IsTypeOperandCode(u8 c) { return c == OpType || c == OpBaseClass || c == OpVirtualBase; }

// Reads a name operand at p: false when p is at none or it runs past end.
bool ReadNameOperand(const u8** p, const u8* end, const char** name, u32* length) {
  // The outputs and the caller's cursor are written only after the whole name is known to fit. The
  // name points into the record and is not terminated, so it has to be used with its length.
  const u8* q = *p;
  if (end - q < 2 || q[0] != OpName) return false;
  const u32 n = q[1];
  if (static_cast<u32>(end - q - 2) < n) return false;
  *name = reinterpret_cast<const char*>(q + 2);
  *length = n;
  *p = q + 2 + n;
  return true;
}

// Reads the placement after a member's name into entry.
bool ReadPlacement(const u8** p, const u8* end, MemberEntry* entry) {
  const u8* q = *p;
  // Callers reuse one entry for member after member, so the fields that only some placements set
  // are cleared first.
  entry->offset = 0;
  entry->bitField = 0;
  entry->className = nullptr;
  entry->classNameLength = 0;
  if (q >= end) return false;
  switch (q[0]) {
    case OpValue8:
      if (end - q < 2) return false;
      entry->placement = PlaceOffset;
      entry->offset = q[1];
      *p = q + 2;
      return true;
    case OpValue16Alt:
      if (end - q < 3) return false;
      entry->placement = PlaceOffset;
      entry->offset = static_cast<u32>(q[1]) | static_cast<u32>(q[2]) << 8;
      *p = q + 3;
      return true;
    case OpOffset32:
      if (end - q < 5) return false;
      entry->placement = PlaceOffset;
      entry->offset = ReadWord(q + 1);
      *p = q + 5;
      return true;
    case OpBitPlacement:
      ++q;
      entry->placement = PlaceBitField;
      // The byte offset is optional and stays 0 when left out. The two bytes after it are stored
      // high byte first, unlike the other values: 3 then 5 gives 0x0305.
      if (q < end && q[0] == OpOffset32) {
        if (end - q < 5) return false;
        entry->offset = ReadWord(q + 1);
        q += 5;
      }
      if (end - q < 2) return false;
      entry->bitField = static_cast<u32>(q[0]) << 8 | q[1];
      *p = q + 2;
      return true;
    case OpStaticPlacement: {
      ++q;
      if (q >= end) return false;
      const u32 n = q[0];
      if (static_cast<u32>(end - q - 1) < n) return false;
      entry->placement = PlaceStatic;
      entry->className = reinterpret_cast<const char*>(q + 1);
      entry->classNameLength = n;
      *p = q + 1 + n;
      return true;
    }
    default:
      return false;
  }
}

// Past the length field and the member count of a 'y' or '|' record; null
// when damaged.
const u8* AfterMemberCount(const TypeRecordView& record, u32* count) {
  const u8* end = record.data + record.length;
  u32 length = 0;
  const u32 o = GetTypeLength(record.data, end, &length);
  // Offset 0 counts as an unreadable length, and at least one byte must follow for the member
  // count.
  if (o == 0 || o >= record.length) return nullptr;
  const u8* p = record.data + o;
  if (p[0] == OpValue16 || p[0] == OpValue16Alt) {
    if (end - p < 3) return nullptr;
    *count = static_cast<u32>(p[1]) | static_cast<u32>(p[2]) << 8;
    return p + 3;
  }
  if (p[0] == OpValue8) {
    if (end - p < 2) return nullptr;
    *count = p[1];
    return p + 2;
  }
  *count = p[0];
  return p + 1;
}
}  // namespace

bool BeginMemberWalk(const TypeRecordView& record, MemberWalk* walk) {
  if (record.data[0] != TagStruct && record.data[0] != TagClass) return false;
  const u8* end = record.data + record.length;
  u32 count = 0;
  const u8* p = AfterMemberCount(record, &count);
  if (p == nullptr) return false;
  const char* name = nullptr;
  u32 nameLength = 0;
  if (!ReadNameOperand(&p, end, &name, &nameLength)) return false;
  walk->typeCursor = p;
  walk->end = end;
  walk->count = count;
  // In the interleaved layout each name follows its own type operand, so a name code stands five
  // bytes on. With a single member both layouts put the name there, and either reading gives the
  // same result.
  walk->interleaved = TypeRecordStyle == 1 && end - p > 5 && p[5] == OpName;
  if (walk->interleaved) {
    walk->nameCursor = p;
  } else {
    // Three members put the first name 15 bytes on. The size is compared with what is left before
    // it is added, so a damaged count sets the cursor to end, where reading a name fails.
    const u64 typeBytes = static_cast<u64>(count) * 5;
    walk->nameCursor = typeBytes <= static_cast<u64>(end - p) ? p + typeBytes : end;
  }
  return true;
}

// The count is not looked at here, so callers have to stop after count entries themselves or rely
// on the false return. On failure the walk keeps its place, though the entry may be partly filled.
bool NextMemberOf(MemberWalk* walk, MemberEntry* entry) {
  const u8* t = walk->typeCursor;
  const u8* end = walk->end;
  if (end - t < 5 || !IsTypeOperandCode(t[0])) return false;
  entry->code = t[0];
  entry->type = ReadWord(t + 1);
  const u8* n = walk->interleaved ? t + 5 : walk->nameCursor;
  if (!ReadNameOperand(&n, end, &entry->name, &entry->nameLength)) return false;
  if (!ReadPlacement(&n, end, entry)) return false;
  if (walk->interleaved) {
    // The next type operand starts where this member's placement ended.
    walk->typeCursor = n;
    walk->nameCursor = n;
  } else {
    walk->typeCursor = t + 5;
    walk->nameCursor = n;
  }
  return true;
}

u32 BeginMemberList(const u8* record, const u8* end) {
  MemberWalk walk{};
  if (end <= record || !BeginMemberWalk(TypeRecordView{record, static_cast<u32>(end - record)}, &walk)) {
    // With every cursor at end, the next NextMember call returns false at once.
    MemberTypeCursor = MemberNameCursor = MemberListEnd = end;
    return 0;
  }
  MemberTypeCursor = walk.typeCursor;
  MemberNameCursor = walk.nameCursor;
  MemberListEnd = walk.end;
  MemberListInterleaved = walk.interleaved;
  return walk.count;
}

bool NextMember(MemberEntry* entry) {
  // The count can be 0 because NextMemberOf does not read it.
  MemberWalk walk{MemberTypeCursor, MemberNameCursor, MemberListEnd, MemberListInterleaved, 0};
  if (MemberTypeCursor == nullptr || !NextMemberOf(&walk, entry)) return false;
  MemberTypeCursor = walk.typeCursor;
  MemberNameCursor = walk.nameCursor;
  return true;
}

const u8* SkipTypeOperand(const u8* p, const u8* end) {
  if (end - p >= 5 && IsTypeOperandCode(p[0])) return p + 5;
  return p;
}

const u8* SkipMemberPlacement(const u8* p, const u8* end) {
  const u8* q = p;
  const char* name = nullptr;
  u32 length = 0;
  // Getting p back unchanged tells the caller that nothing was skipped.
  if (!ReadNameOperand(&q, end, &name, &length)) return p;
  MemberEntry entry{};
  if (!ReadPlacement(&q, end, &entry)) return p;
  return q;
}

bool RecordTagName(const TypeRecordView& record, const char** name, u32* length) {
  const u8* end = record.data + record.length;
  const u8* p = nullptr;
  if (record.data[0] == TagEnum) {
    p = record.data + 1;
    // An enumeration may carry its base type ahead of the tag. For structures and classes, type
    // operands between the member count and the tag are stepped over in the same way.
    if (end - p >= 5 && p[0] == OpType) p += 5;
  } else if (record.data[0] == TagStruct || record.data[0] == TagClass) {
    u32 count = 0;
    p = AfterMemberCount(record, &count);
    if (p == nullptr) return false;
    while (end - p >= 5 && IsTypeOperandCode(p[0])) p += 5;
  } else {
    return false;
  }
  return ReadNameOperand(&p, end, name, length);
}

bool RecordAliasName(const TypeRecordView& record, const char** name, u32* length) {
  if (record.data[0] != TagAlias || record.length < 5) return false;
  const u8* p = record.data + 5;
  return ReadNameOperand(&p, record.data + record.length, name, length) && *length != 0;
}

bool IsUnionRecord(const TypeRecordView& record) {
  if (record.data[0] != TagStruct) return false;
  MemberWalk walk{};
  // A single member at offset 0 fits a structure just as well, so a union of one member is
  // reported as a structure.
  if (!BeginMemberWalk(record, &walk) || walk.count <= 1) return false;
  MemberEntry entry{};
  for (u32 i = 0; i < walk.count; ++i) {
    if (!NextMemberOf(&walk, &entry)) return false;
    // For a structure of an int and a char the second member lies at offset 4 and ends the test.
    if (entry.placement != PlaceOffset || entry.offset != 0) return false;
  }
  return true;
}

TypeId RecordElementType(const TypeRecordView& record) {
  const u8* d = record.data;
  const u8* end = d + record.length;
  const u8* p = nullptr;
  switch (d[0]) {
    case TagAlias:
      // An alias record is itself a type operand, which is why RecordAliasName looks for the name
      // behind its first five bytes.
      p = d;
      break;
    case TagArray: {
      u32 length = 0;
      const u32 o = GetTypeLength(d, end, &length);
      if (o == 0) return 0;
      p = d + o;
      break;
    }
    case TagPointer:
      p = d + 2;
      break;
    case TagEnum:
      p = d + 1;
      break;
    case TagFunction:
      p = d + 2;
      break;
    default:
      return 0;
  }
  if (end - p < 5 || p[0] != OpType) return 0;
  return ReadWord(p + 1);
}

bool IsAnonymousMember(const MemberEntry& entry, TypeRecordView* record) {
  if (entry.code != OpType || entry.nameLength != 0 || entry.placement != PlaceOffset) return false;
  return GetTypeRecord(ResolveType(entry.type), record) &&
         (record->data[0] == TagStruct || record->data[0] == TagClass);
}

namespace {
// The most entries a record can hold (its member count is 16 bits).
constexpr u32 kFlatWalkBudget = 0xFFFF;
}  // namespace

bool BeginFlatMemberWalk(const TypeRecordView& record, FlatMemberWalk* walk) {
  walk->levels.clear();
  walk->budget = kFlatWalkBudget;
  walk->damaged = false;
  MemberWalk outer{};
  if (!BeginMemberWalk(record, &outer)) return false;
  walk->levels.push_back(FlatMemberLevel{outer, outer.count, 0});
  return true;
}

bool NextFlatMember(FlatMemberWalk* walk, MemberEntry* entry) {
  std::vector<FlatMemberLevel>& levels = walk->levels;
  while (!levels.empty()) {
    FlatMemberLevel& level = levels.back();
    if (level.left == 0) {
      if (levels.size() == 1) return false;
      levels.pop_back();
      continue;
    }
    // Running out of budget looks like a normal end, since damaged stays false.
    if (walk->budget == 0) return false;
    --walk->budget;
    // The entry is counted off before stepping into it, so the outer level goes on with the
    // following entry once the inner one is popped.
    --level.left;
    if (!NextMemberOf(&level.walk, entry)) {
      walk->damaged = true;
      return false;
    }
    TypeRecordView inner{};
    MemberWalk innerWalk{};
    // An anonymous member whose own list cannot be set up is handed out as an ordinary entry.
    if (IsAnonymousMember(*entry, &inner) && BeginMemberWalk(inner, &innerWalk)) {
      // The sum is taken before push_back, which may move the levels and leave the level reference
      // dangling. A structure at offset 8 that holds a member at 4 yields 12.
      const u32 offset = level.offset + entry->offset;
      levels.push_back(FlatMemberLevel{innerWalk, innerWalk.count, offset});
      continue;
    }
    entry->offset += level.offset;
    return true;
  }
  return false;
}
