// PrintTypeName and PrintValueType: the pending array dimensions and the
// function flag that the name walk leaves for the value's type text, and
// the typedef names of structures, unions and enumerations without a tag.
#include "debuginfo/types/type_name.h"

#include <cstring>

#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/runtime/abort_point.h"
#include "debuginfo/types/value_record.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"

namespace {
// Prints a type as C text by walking its nested records, innermost type first. Array brackets and
// the closing part of a function belong after everything else, so NameAt only notes them in the
// variables below. PrintTypeText clears these, runs the walk and then prints what was noted;
// PrintTypeName alone neither clears nor prints them.
constexpr int MaxDimensions = 8;
struct PendingDimension {
  u32 size;
  u32 elementSize;
};
PendingDimension Dimensions[MaxDimensions];
int DimensionCount = 0;
bool FunctionFlag = false;

void PutCounted(const char* text, u32 length) {
  for (u32 i = 0; i < length; ++i) ConPutChar(static_cast<u8>(text[i]));
}

// Follows aliases as ResolveType does, keeping the name of the typedef
// nearest the type (length 0 when none was passed).
TypeId ResolveKeepingTypedefName(TypeId id, const char** name, u32* length) {
  *length = 0;
  // Each named alias replaces the one before: if A names B and B names an untagged structure, B is
  // kept. The hop limit ends a chain that loops.
  for (int hops = 0; IsTableType(id) && hops <= TypeNestingLimit; ++hops) {
    TypeRecordView record{};
    if (!GetTypeRecord(id, &record) || record.data[0] != TagAlias) break;
    const char* n = nullptr;
    u32 l = 0;
    if (RecordAliasName(record, &n, &l)) {
      *name = n;
      *length = l;
    }
    id = RecordElementType(record);
  }
  return ResolveType(id);
}

// A structure, union, class or enumeration without a tag prints as the
// typedef that names it, when there is one; true when so.
bool PrintTypedefForMissingTag(const TypeRecordView& record, const char* typedefName, u32 typedefLength) {
  const char* tag = nullptr;
  u32 tagLength = 0;
  if (typedefLength == 0 || (RecordTagName(record, &tag, &tagLength) && tagLength != 0)) return false;
  PutCounted(typedefName, typedefLength);
  ConPutChar(' ');
  return true;
}

// Returns the size in bytes of the type it printed, which an enclosing array needs for its
// dimension.
u32 NameAt(TypeId id, int depth) {
  if (depth > TypeNestingLimit) {
    // An error that is already set is kept.
    if (!ErrorWord) ErrorWord = 1;
    return 0;
  }
  const char* typedefName = nullptr;
  u32 typedefLength = 0;
  id = ResolveKeepingTypedefName(id, &typedefName, &typedefLength);
  if (id == 0) return 0;
  if (IsBasicType(id)) {
    const char* name = BasicNibbleName(id);
    if (*name) {
      ConPutString(name);
      ConPutChar(' ');
    }
    // Id 0xA2 prints "int *" and has size 4, whatever the size of its target.
    if (id & BasicPointerBits) {
      ConPutChar('*');
      return 4;
    }
    return BasicNibbleSize(id);
  }
  TypeRecordView record{};
  if (!GetTypeRecord(id, &record)) {
    // An id that never got a record (a forward reference) reads as void.
    ConPutString("void ");
    return 0;
  }
  const u8* end = record.data + record.length;
  switch (record.data[0]) {
    case TagBitField:
      ConPutString("uint ");
      return 0;
    case TagFunction: {
      const TypeId result = RecordElementType(record);
      if (result) {
        NameAt(result, depth + 1);
      } else {
        ConPutString("void ");
      }
      ConPutChar('(');
      // The flag makes PrintTypeText close the bracket opened here, after a '*' from an enclosing
      // pointer: a pointer to a function returning int prints as "(int (*)())".
      FunctionFlag = true;
      return 0;
    }
    case TagArray: {
      const TypeId element = RecordElementType(record);
      // The element goes first, so inner dimensions are stored before outer ones. For int[2][3]
      // the entries are 12 over 4, then 24 over 12.
      const u32 elementSize = NameAt(element, depth + 1);
      u32 length = 0;
      GetTypeLength(record.data, end, &length);
      // With an odd record style the length field counts elements and has to be multiplied;
      // otherwise it is already in bytes.
      const u32 size = (TypeRecordStyle & 1) ? length * elementSize : length;
      // Dimensions beyond the eighth are not printed, but the returned size still includes them.
      if (DimensionCount < MaxDimensions) Dimensions[DimensionCount++] = {size, elementSize};
      return size;
    }
    case TagStruct:
    case TagClass: {
      if (!PrintTypedefForMissingTag(record, typedefName, typedefLength)) {
        if (record.data[0] == TagClass) {
          ConPutString("class ");
        } else {
          ConPutString(IsUnionRecord(record) ? "union " : "struct ");
        }
        const char* tag = nullptr;
        u32 tagLength = 0;
        if (RecordTagName(record, &tag, &tagLength)) PutCounted(tag, tagLength);
        ConPutChar(' ');
      }
      u32 length = 0;
      GetTypeLength(record.data, end, &length);
      return length;
    }
    case TagPointer: {
      const u8 qualifier = record.length > 1 ? record.data[1] : QualPointer;
      NameAt(RecordElementType(record), depth + 1);
      if (qualifier != QualReference) {
        if (DimensionCount == 0) {
          ConPutChar('*');
        } else {
          // A pointer to an array prints no star; the outermost dimension, stored last, loses its
          // size instead, so a pointer to int[3] reads "(int [])".
          Dimensions[DimensionCount - 1].size = 0;
        }
      }
      return qualifier > QualPointer && qualifier != QualReference ? 2 : 4;
    }
    case TagEnum: {
      if (!PrintTypedefForMissingTag(record, typedefName, typedefLength)) {
        ConPutString("enum ");
        const char* tag = nullptr;
        u32 tagLength = 0;
        if (RecordTagName(record, &tag, &tagLength)) PutCounted(tag, tagLength);
        ConPutChar(' ');
      }
      const TypeId base = RecordElementType(record);
      // An enumeration without a base type counts as four bytes.
      return base ? TypeSize(base) : 4;
    }
    default:
      InternalError();
  }
}
}  // namespace

u32 PrintTypeName(TypeId id) { return NameAt(id, 0); }

void PrintTypeText(TypeId id) {
  DimensionCount = 0;
  FunctionFlag = false;
  ConPutChar('(');
  PrintTypeName(id);
  // Going backwards puts the outermost dimension first: 24 / 12 and then 12 / 4 print "[2][3]".
  for (int i = DimensionCount - 1; i >= 0; --i) {
    const PendingDimension& d = Dimensions[i];
    // The element size is tested too because it is the divisor below, and void or unresolved
    // elements have size 0.
    if (d.size == 0 || d.elementSize == 0) {
      ConPutString("[]");
    } else {
      ConsolePrintf("[%lu]", d.size / d.elementSize);
    }
  }
  if (FunctionFlag) ConPutString(")()");
  ConPutChar(')');
}

void PrintValueType(const ValueRecord* value) { PrintTypeText(value->type); }
