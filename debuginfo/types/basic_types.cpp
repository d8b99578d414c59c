// The table of the sixteen base nibbles.
#include "debuginfo/types/basic_types.h"

#include "core/runtime/abort_point.h"

namespace {
// One row per base nibble serves the lookups of size, name and class as well as the reverse search
// from class to type byte. The lookups mask their argument to four bits, so 0x86 and 0x66 both
// read row 6, uint.
struct BasicRow {
  u8 size;
  u8 typeClass;
  const char* name;
};
constexpr BasicRow kBasicRows[16] = {
    {1, ClassChar, "char"},   {2, ClassShort, "short"}, {4, ClassInt, "int"},         {8, ClassLongLong, "long long"},
    {1, ClassUChar, "uchar"}, {2, ClassUShort, "ushort"}, {4, ClassUInt, "uint"},     {8, ClassULongLong, "unsigned long long"},
    {4, ClassFloat, "float"}, {8, ClassDouble, "double"}, {0, ClassNone, ""},          {0, ClassNone, ""},
    {0, ClassNone, ""},       {0, ClassNone, ""},         {1, ClassBool, "bool"},      {0, ClassVoid, "void"},
};
}  // namespace

u32 BasicNibbleSize(u32 nibble) { return kBasicRows[nibble & 0x0F].size; }

const char* BasicNibbleName(u32 nibble) { return kBasicRows[nibble & 0x0F].name; }

u32 BasicTypeClass(u32 typeByte) {
  const u32 c = kBasicRows[typeByte & 0x0F].typeClass;
  if (c == ClassNone) InternalError();
  return c;
}

u32 ClassToBasicType(u32 typeClass) {
  // Class 0 has to be caught before the search, which would otherwise stop at unused nibble 10 and
  // return 0x8A.
  if (typeClass == ClassNone) return 0x81;
  for (u32 n = 0; n < 16; ++n) {
    // Class 12 is found at nibble 6 and gives 0x86.
    if (kBasicRows[n].typeClass == typeClass) return BasicTypeMark | n;
  }
  return 0x81;
}
