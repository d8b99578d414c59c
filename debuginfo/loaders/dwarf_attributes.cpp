// Reading one entry's attributes by form into the entry record.
#include <cstring>

#include "debuginfo/loaders/dwarf_die.h"
#include "debuginfo/loaders/dwarf_location.h"
#include "debuginfo/loaders/dwarf_sections.h"

namespace {
enum : u32 {
  FormAddr = 0x01, FormBlock2 = 0x03, FormBlock4 = 0x04, FormData2 = 0x05, FormData4 = 0x06,
  FormData8 = 0x07, FormString = 0x08, FormBlock = 0x09, FormBlock1 = 0x0A, FormData1 = 0x0B,
  FormFlag = 0x0C, FormSdata = 0x0D, FormStrp = 0x0E, FormUdata = 0x0F, FormRefAddr = 0x10,
  FormRef1 = 0x11, FormRef2 = 0x12, FormRef4 = 0x13, FormRef8 = 0x14, FormRefUdata = 0x15,
  FormIndirect = 0x16, FormSecOffset = 0x17, FormExprloc = 0x18, FormFlagPresent = 0x19,
  FormRefSig8 = 0x20,
};
enum : u32 {
  AtSibling = 0x01, AtLocation = 0x02, AtName = 0x03, AtByteSize = 0x0B, AtBitOffset = 0x0C,
  AtBitSize = 0x0D, AtStmtList = 0x10, AtLowPc = 0x11, AtHighPc = 0x12, AtCompDir = 0x1B,
  AtConstValue = 0x1C, AtInline = 0x20, AtLowerBound = 0x22, AtUpperBound = 0x2F,
  AtAbstractOrigin = 0x31, AtCount = 0x37, AtDataMemberLocation = 0x38, AtDeclaration = 0x3C,
  AtEncoding = 0x3E, AtExternal = 0x3F, AtFrameBase = 0x40, AtSpecification = 0x47, AtType = 0x49,
  AtRanges = 0x55, AtCallLine = 0x59, AtCallValue = 0x7E, AtCallTailCall = 0x82, AtCallTarget = 0x83,
  AtLinkageName = 0x6E, AtMipsLinkageName = 0x2007, AtGnuCallSiteValue = 0x2111, AtGnuCallSiteTarget = 0x2113, AtGnuTailCall = 0x2115,
};
constexpr int kMaxIndirection = 4;

// A form's value: a number, a string, a block or a reference.
struct FormValue {
  u64 number;
  u32 width;  // a constant's bytes (a LEB128 number's 8), 0 for other forms
  bool isSigned;
  const char* text;
  const u8* block;
  u32 blockLength;
  bool isBlock;
  bool isReference;
  bool isSectionOffset;  // data4 / sec_offset: may name a location list
  bool isAddress;
};

bool ReadForm(DwarfCursor& c, u32 form, u32 unitOffset, FormValue* v) {
  *v = FormValue{};
  for (int depth = 0; form == FormIndirect; ++depth) {
    if (depth >= kMaxIndirection) return false;
    form = ReadUleb128(c);
  }
  switch (form) {
    case FormAddr: v->number = ReadDwarfU32(c); v->isAddress = true; break;
    case FormData1: v->number = ReadDwarfU8(c); v->width = 1; break;
    case FormData2: v->number = ReadDwarfU16(c); v->width = 2; break;
    case FormData4: v->number = ReadDwarfU32(c); v->width = 4; v->isSectionOffset = true; break;
    case FormSecOffset: v->number = ReadDwarfU32(c); v->isSectionOffset = true; break;
    case FormData8: v->number = ReadDwarfU64(c); v->width = 8; break;
    case FormFlag: v->number = ReadDwarfU8(c); break;
    case FormFlagPresent: v->number = 1; break;
    case FormSdata: v->number = static_cast<u64>(ReadSleb128Wide(c)); v->width = 8; v->isSigned = true; break;
    case FormUdata: v->number = ReadUleb128Wide(c); v->width = 8; break;
    case FormString: v->text = ReadDwarfString(c); if (v->text == nullptr) return false; break;
    case FormStrp: v->text = Dwarf2StringAt(ReadDwarfU32(c)); break;
    case FormRef1: v->number = unitOffset + ReadDwarfU8(c); v->isReference = true; break;
    case FormRef2: v->number = unitOffset + ReadDwarfU16(c); v->isReference = true; break;
    case FormRef4: v->number = unitOffset + static_cast<u64>(ReadDwarfU32(c)); v->isReference = true; break;
    case FormRef8: v->number = unitOffset + ReadDwarfU64(c); v->isReference = true; break;
    case FormRefUdata: v->number = unitOffset + static_cast<u64>(ReadUleb128(c)); v->isReference = true; break;
    case FormRefAddr: v->number = ReadDwarfU32(c); v->isReference = true; break;
    case FormRefSig8: ReadDwarfU64(c); v->number = kDwarfAbsent; break;  // type units are not read
    case FormBlock1: v->blockLength = ReadDwarfU8(c); v->isBlock = true; break;
    case FormBlock2: v->blockLength = ReadDwarfU16(c); v->isBlock = true; break;
    case FormBlock4: v->blockLength = ReadDwarfU32(c); v->isBlock = true; break;
    case FormBlock:
    case FormExprloc: v->blockLength = ReadUleb128(c); v->isBlock = true; break;
    default: return false;
  }
  if (v->isBlock) {
    v->block = TakeDwarfBytes(c, v->blockLength);  // a huge length fails here
    if (v->block == nullptr) return false;
  }
  if (v->isReference && v->number > 0xFFFFFFFEull) v->number = kDwarfAbsent;
  // A unit-relative reference must name an entry of its own unit (the
  // cursor ends at the unit's end; 11 bytes of unit header come first).
  if (v->isReference && form != FormRefAddr && form != FormRefSig8 &&
      (v->number >= c.size || v->number < static_cast<u64>(unitOffset) + 11))
    return false;
  return !c.bad;
}

// Attribute codes of the DWARF tables (DWARF 2 to 5) and the user range
// that GNU uses; any other code is a format error.
bool KnownAttribute(u32 attribute) {
  return (attribute >= 1 && attribute <= 0x8C) || (attribute >= 0x2000 && attribute <= 0x3FFF);
}

u32 Number32(const FormValue& v) { return static_cast<u32>(v.number); }

// A location: false when its expression runs past its block (a format
// error). One this reader does not evaluate leaves the entry without a
// value; a form that gives no location at all marks it unusable.
bool SetLocation(const FormValue& v, DwarfLocation* location, bool* unusable) {
  if (v.isBlock) {
    const int r = DecodeDwarf2Location(v.block, v.blockLength, location);
    if (r == 2) return false;
    if (r != 0) *location = DwarfLocation{DwarfLocationNoValue, 0, 0};
  } else if (v.isSectionOffset) {
    *location = DwarfLocation{DwarfLocationList, Number32(v), 0};
  } else {
    *unusable = true;
  }
  return true;
}

// False when the value is a format error (a location expression with an
// operation this reader refuses).
bool ApplyAttribute(u32 attribute, const FormValue& v, DwarfDie* die) {
  switch (attribute) {
    case AtName: if (v.text) die->name = v.text; break;
    case AtCompDir: if (v.text) die->compDir = v.text; break;
    case AtLinkageName:
    case AtMipsLinkageName: if (v.text) die->linkageName = v.text; break;
    case AtLowPc: die->lowPc = Number32(v); break;
    case AtHighPc:
      die->highPc = Number32(v);
      die->highPcIsLength = !v.isAddress;  // DWARF 4: a constant is the length
      break;
    case AtByteSize: die->byteSize = Number32(v); break;
    case AtUpperBound: die->upperBound = Number32(v); break;
    case AtLowerBound: die->lowerBound = Number32(v); break;
    case AtCount: die->count = Number32(v); break;
    case AtBitOffset: die->bitOffset = Number32(v); break;
    case AtBitSize: die->bitSize = Number32(v); break;
    case AtEncoding: die->encoding = Number32(v); break;
    case AtConstValue:
      if (v.isBlock) {
        die->hasConst = true;
        die->constBlock = v.block;
        die->constBytes = v.blockLength;
      } else if (v.text == nullptr && v.width != 0) {
        die->hasConst = true;
        die->constValue = static_cast<int64_t>(v.number);
        die->constBytes = v.width;
      }
      break;
    case AtStmtList: die->stmtList = Number32(v); break;
    case AtRanges: if (!v.isBlock && v.text == nullptr) die->ranges = Number32(v); break;
    case AtInline: die->inlineValue = Number32(v) + 1; break;
    case AtCallLine: if (!v.isBlock && v.text == nullptr) die->callLine = Number32(v); break;
    case AtExternal: die->external = v.number != 0; break;
    case AtDeclaration: die->declaration = v.number != 0; break;
    case AtType: if (v.isReference) die->typeRef = Number32(v); break;
    case AtAbstractOrigin:
    case AtSpecification: if (v.isReference) die->originRef = Number32(v); break;
    case AtLocation: return SetLocation(v, &die->location, &die->locationUnusable);
    case AtFrameBase: {
      bool unusable = false;
      if (!SetLocation(v, &die->frameBase, &unusable)) return false;
      // Frame-relative places count from the stack pointer at the
      // function's entry; only a plain frame base is kept beside it.
      if (unusable || die->frameBase.kind == DwarfLocationNoValue || die->frameBase.kind == DwarfLocationComputed)
        die->frameBase = DwarfLocation{};
      break;
    }
    case AtGnuCallSiteValue:
    case AtCallValue:
      if (v.isBlock) {
        die->callValue = v.block;
        die->callValueLength = v.blockLength;
      }
      break;
    case AtGnuCallSiteTarget:
    case AtCallTarget:
      if (v.isBlock) {
        die->callTarget = v.block;
        die->callTargetLength = v.blockLength;
      }
      break;
    case AtGnuTailCall:
    case AtCallTailCall: die->tailCall = v.number != 0; break;
    case AtDataMemberLocation:
      if (v.isBlock) {
        if (DecodeDwarf2MemberOffset(v.block, v.blockLength, &die->memberLocation)) die->hasMemberLocation = true;
      } else if (v.text == nullptr) {
        die->hasMemberLocation = true;  // DWARF 3: a plain constant
        die->memberLocation = Number32(v);
      }
      break;
    default: break;  // attributes this reader has no use for
  }
  return true;
}
}  // namespace

const char* Dwarf2StringAt(u32 offset) {
  const std::vector<u8>& s = Dwarf2Sections.str;
  if (offset >= s.size()) return nullptr;
  const char* start = reinterpret_cast<const char*>(s.data() + offset);
  if (std::memchr(start, 0, s.size() - offset) == nullptr) return nullptr;
  return start;
}

bool ReadDieAttributes(DwarfCursor& c, const DwarfAbbrev& abbrev, u32 unitOffset, DwarfDie* die) {
  const DwarfAttributeSpec* specs = Dwarf2AbbrevSpecs(abbrev);
  for (u32 i = 0; i < abbrev.specCount; ++i) {
    FormValue v;
    if (!KnownAttribute(specs[i].attribute)) return false;
    if (!ReadForm(c, specs[i].form, unitOffset, &v)) return false;
    if (!ApplyAttribute(specs[i].attribute, v, die)) return false;
  }
  return true;
}
