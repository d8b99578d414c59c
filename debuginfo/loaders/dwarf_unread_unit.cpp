// Telling a DWARF 5 unit of libgcc from one of the program by its root entry.
#include "debuginfo/loaders/dwarf_unread_unit.h"

#include <cstring>

#include "debuginfo/loaders/dwarf_cursor.h"
#include "debuginfo/loaders/dwarf_die.h"
#include "debuginfo/loaders/dwarf_sections.h"

namespace {
enum : u32 { AtName = 0x03, AtProducer = 0x25, AtCompDir = 0x1B };
enum : u8 { UnitCompile = 1, UnitPartial = 3 };
constexpr u32 kFormIndirect = 0x16, kFormImplicitConst = 0x21, kFormString = 0x08, kFormStrp = 0x0E;
constexpr u32 kMaxAttributes = 256;

// Bytes of a form with a fixed size (32-bit offsets, 4-byte addresses);
// kLeb for one LEB128 number, kBlockLeb/1/2/4 for a block behind its
// length, kNone for a form this look does not know.
enum : int { kLeb = -1, kBlockLeb = -2, kBlock1 = -3, kBlock2 = -4, kBlock4 = -5, kText = -6, kNone = -7 };
struct FormSize {
  u8 form;
  int size;
};
constexpr FormSize kFormSizes[] = {
    {0x01, 4},       {0x03, kBlock2}, {0x04, kBlock4}, {0x05, 2},  {0x06, 4},  {0x07, 8},  {0x08, kText},
    {0x09, kBlockLeb}, {0x0A, kBlock1}, {0x0B, 1},     {0x0C, 1},  {0x0D, kLeb}, {0x0E, 4}, {0x0F, kLeb},
    {0x10, 4},       {0x11, 1},       {0x12, 2},       {0x13, 4},  {0x14, 8},  {0x15, kLeb}, {0x17, 4},
    {0x18, kBlockLeb}, {0x19, 0},     {0x1A, kLeb},    {0x1B, kLeb}, {0x1C, 4}, {0x1D, 4}, {0x1E, 16},
    {0x1F, 4},       {0x20, 8},       {0x21, 0},       {0x22, kLeb}, {0x23, kLeb}, {0x24, 8}, {0x25, 1},
    {0x26, 2},       {0x27, 3},       {0x28, 4},       {0x29, 1},  {0x2A, 2},  {0x2B, 3},  {0x2C, 4},
};

int SizeOfForm(u32 form) {
  for (const FormSize& f : kFormSizes)
    if (f.form == form) return f.size;
  return kNone;
}

// Steps over a value of the form; false when it cannot.
bool SkipForm(DwarfCursor& c, u32 form) {
  const int size = SizeOfForm(form);
  switch (size) {
    case kNone: return false;
    case kLeb: ReadUleb128Wide(c); break;
    case kBlockLeb: SkipDwarfBytes(c, ReadUleb128(c)); break;
    case kBlock1: SkipDwarfBytes(c, ReadDwarfU8(c)); break;
    case kBlock2: SkipDwarfBytes(c, ReadDwarfU16(c)); break;
    case kBlock4: SkipDwarfBytes(c, ReadDwarfU32(c)); break;
    case kText: ReadDwarfString(c); break;
    default: SkipDwarfBytes(c, static_cast<u32>(size)); break;
  }
  return !c.bad;
}

// Whether the text names libgcc: its producer's option that builds it, or
// a folder of that name.
bool NamesLibgcc(const char* text) {
  if (text == nullptr) return false;
  return std::strstr(text, "-fbuilding-libgcc") != nullptr || std::strstr(text, "libgcc/") != nullptr ||
         std::strstr(text, "libgcc\\") != nullptr;
}
}  // namespace

bool UnreadUnitIsLibrary(u32 header, u32 unitEnd) {
  const std::vector<u8>& info = Dwarf2Sections.info;
  const std::vector<u8>& abbrevs = Dwarf2Sections.abbrev;
  if (unitEnd > info.size()) return false;
  DwarfCursor c = MakeDwarfCursor(info.data(), unitEnd, header);
  const u8 unitType = ReadDwarfU8(c);
  ReadDwarfU8(c);  // address size
  const u32 abbrevOffset = ReadDwarfU32(c);
  if (c.bad || (unitType != UnitCompile && unitType != UnitPartial)) return false;
  const u32 code = ReadUleb128(c);
  // The root entry's abbreviation: declarations {code, tag, children,
  // pairs (attribute, form, and a constant for implicit_const)} up to code 0.
  DwarfCursor a = MakeDwarfCursor(abbrevs.data(), static_cast<u32>(abbrevs.size()), abbrevOffset);
  for (;;) {
    const u32 declared = ReadUleb128(a);
    if (a.bad || declared == 0 || c.bad) return false;
    ReadUleb128(a);  // tag
    ReadDwarfU8(a);  // children
    const bool mine = declared == code;
    for (u32 n = 0; n < kMaxAttributes; ++n) {
      const u32 attribute = ReadUleb128(a);
      const u32 form = ReadUleb128(a);
      if (a.bad) return false;
      if (attribute == 0 && form == 0) break;
      if (form == kFormImplicitConst) ReadSleb128Wide(a);
      if (!mine) continue;
      if (form == kFormIndirect) return false;
      const char* text = nullptr;
      if (form == kFormString) {
        text = ReadDwarfString(c);
      } else if (form == kFormStrp) {
        text = Dwarf2StringAt(ReadDwarfU32(c));
      } else if (!SkipForm(c, form)) {
        return false;
      }
      if (c.bad) return false;
      if ((attribute == AtProducer || attribute == AtName || attribute == AtCompDir) && NamesLibgcc(text)) return true;
    }
    if (mine) return false;
  }
}
