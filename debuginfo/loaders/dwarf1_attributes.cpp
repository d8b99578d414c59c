// DWARF 1 attributes: forms, location operations, modified types and
// array subscripts into an entry's fields and type records.
#include <cstdio>

#include "debuginfo/loaders/dwarf1_entry.h"
#include "debuginfo/loaders/little_endian.h"
#include "debuginfo/loaders/mapped_types.h"

// Stays 0 until a producer text with a three-part version is met.
u32 Dwarf1ProducerVersion = 0;

namespace {
// The low four bits of each name are its form: 0x0038 is form 8, a string. ReadDwarf1Attributes
// depends on this to step over names it does not know.
enum : u16 {
  AtSibling = 0x0012, AtLocation = 0x0023, AtName = 0x0038, AtFundType = 0x0055, AtModFundType = 0x0063,
  AtUserDefType = 0x0072, AtModUdType = 0x0083, AtSubscrData = 0x00A3, AtByteSize = 0x00B6,
  AtBitOffset = 0x00C5, AtBitSize = 0x00D6, AtElementList = 0x00F4, AtStmtList = 0x0106, AtLowPc = 0x0111,
  AtHighPc = 0x0121, AtLanguage = 0x0136, AtCompDir = 0x01B8, AtProducer = 0x0258, AtAbstractOrigin = 0x02B2,
  AtVirtual = 0x0308, AtBodyBegin = 0x8041, AtBodyEnd = 0x8051,
};
enum : u8 {
  FormAddr = 1, FormRef = 2, FormBlock2 = 3, FormBlock4 = 4, FormData2 = 5, FormData4 = 6, FormData8 = 7,
  FormString = 8,
};
// The order matters: DecodeDwarf1Location takes 1 to 4 as operations with a four-byte operand and
// 5 to 7 as those without one.
enum : u8 { OpReg = 1, OpBaseReg = 2, OpAddr = 3, OpConst = 4, OpDeref2 = 5, OpDeref4 = 6, OpAdd = 7 };
enum : u8 { ModPointerTo = 1, ModReferenceTo = 2 };
constexpr u32 kMaxDimensions = 32;

// The first version found is kept; later producer texts are ignored.
void NoteProducer(const char* text) {
  if (Dwarf1ProducerVersion != 0) return;
  // The first "a.b.c" in the text.
  for (const char* p = text; *p; ++p) {
    unsigned a = 0, b = 0, c = 0;
    // The digit test comes first because %u would also accept leading blanks or a sign.
    if (*p >= '0' && *p <= '9' && std::sscanf(p, "%u.%u.%u", &a, &b, &c) == 3) {
      // One byte for each part, so versions compare as plain numbers: "2.95.3" gives 0x025F03.
      Dwarf1ProducerVersion = (a & 0xFF) * 0x10000 + (b & 0xFF) * 0x100 + (c & 0xFF);
      return;
    }
  }
}

// The type an element-type attribute of a subscript gives; 0 with *error.
u32 ElementType(DwarfCursor& c, int* error) {
  const u16 name = ReadDwarfU16(c);
  u32 type = 0;
  switch (name) {
    case AtFundType: type = FundamentalType(ReadDwarfU16(c)); break;
    case AtUserDefType: {
      const u32 ref = ReadDwarfU32(c);
      // A reference cut short must not be looked up; the test after the switch turns it into error
      // 2.
      if (c.bad) break;
      type = MappedTypeId(ref, error);
      break;
    }
    case AtModFundType:
    case AtModUdType: {
      const u16 length = ReadDwarfU16(c);
      const u8* block = TakeDwarfBytes(c, length);
      if (block == nullptr) break;
      return ReadDwarf1Type(block, length, name == AtModUdType, error);
    }
    default:
      *error = 2;
      return 0;
  }
  if (c.bad && *error == 0) *error = 2;
  return *error ? 0 : type;
}
}  // namespace

// No stack is kept: each operation overwrites kind and location, which end as an address (3), an
// offset from a base register (4) or a register (5). Base register 29, constant 8 and an add give
// kind 4, location 8.
int DecodeDwarf1Location(const u8* block, u32 length, Dwarf1Entry* e) {
  e->kind = 4;
  e->location = 0;
  // An empty block also leaves kind 4 and location 0, so this flag is what tells it from a real
  // offset of 0.
  e->emptyLocation = length == 0;
  DwarfCursor c = MakeDwarfCursor(block, length);
  bool first = true;
  while (DwarfBytesLeft(c) > 0) {
    const u8 op = ReadDwarfU8(c);
    if (op >= OpReg && op <= OpConst) {
      const u32 operand = ReadDwarfU32(c);
      if (c.bad) return 2;
      switch (op) {
        case OpReg:
          e->kind = 5;
          e->location = operand;
          break;
        case OpBaseReg:
          // A base register alone other than sp and the frame pointer holds
          // the variable itself.
          if (first && DwarfBytesLeft(c) == 0 && operand != 3 && operand != 29) {
            e->kind = 5;
            e->location = operand;
          } else {
            // The base register's number is dropped; a constant that follows supplies the offset.
            e->kind = 4;
            e->location = 0;
          }
          break;
        case OpAddr:
          e->kind = 3;
          e->location = operand;
          break;
        default:
          e->location = operand;
          break;
      }
    } else if (op < OpDeref2 || op > OpAdd) {
      // Reached by 0 and by codes above 7. The two dereferences and the add pass and change
      // nothing.
      return 2;
    }
    first = false;
  }
  return 0;
}

u32 ReadDwarf1Type(const u8* block, u32 length, bool userDefined, int* error) {
  const u32 typeBytes = userDefined ? 4 : 2;
  if (length < typeBytes) {
    *error = 2;
    return 0;
  }
  // The type stands at the block's end and the one-byte modifiers before it: a 4-byte block with a
  // fundamental type has two modifiers.
  const u32 modifiers = length - typeBytes;
  u32 type = 0;
  if (userDefined) {
    type = MappedTypeId(Le32(block + modifiers), error);
    if (type == 0) return 0;
  } else {
    type = FundamentalType(Le16(block + modifiers));
  }
  // The modifiers read from the type outwards.
  for (u32 i = modifiers; i-- > 0;) {
    // The modifier next to the type is applied first: bytes 2, 1 and then a type give a reference
    // to a pointer to it. Other modifier values leave the type as it is.
    if (block[i] == ModPointerTo) {
      type = MakePointerTypes(1, type);
    } else if (block[i] == ModReferenceTo) {
      std::vector<u8> r{0x7A, 0x75};
      PutTypeOperand(r, 0x83, type);
      type = StoreNewType(r);
      if (type == 0) {
        *error = 3;
        return 0;
      }
    }
  }
  return type;
}

// Dimensions are gathered up to the element type, which ends the list; the array types are then
// built from the last dimension outwards.
u32 ReadDwarf1Subscripts(const u8* block, u32 length, u32 entryOffset, int* error) {
  DwarfCursor c = MakeDwarfCursor(block, length);
  u32 dimensions[kMaxDimensions];
  bool pointer[kMaxDimensions];
  u32 count = 0;
  u32 element = 0;
  bool elementSeen = false;
  while (DwarfBytesLeft(c) > 0 && !elementSeen) {
    const u8 format = ReadDwarfU8(c);
    if (format == 0 || format == 1) {
      if (count >= kMaxDimensions) {
        *error = 2;
        return 0;
      }
      ReadDwarfU16(c);  // the index type
      if (format == 0) {
        ReadDwarfU32(c);  // the low bound: dimensions count from 0
        // The high bound is inclusive, so 9 gives 10 elements; 0xFFFFFFFF wraps to 0.
        dimensions[count] = ReadDwarfU32(c) + 1;
        pointer[count] = false;
      } else {
        const u16 expression = ReadDwarfU16(c);
        SkipDwarfBytes(c, expression);
        dimensions[count] = 1;
        // The high bound is an expression here and is not evaluated: a non-empty one makes this
        // level a pointer, an empty one an array of 1.
        pointer[count] = expression != 0;
      }
      ++count;
    } else if (format == 8) {
      element = ElementType(c, error);
      if (element == 0) {
        if (*error == 0) *error = 2;
        return 0;
      }
      elementSeen = true;
    } else {
      *error = 2;
      return 0;
    }
    if (c.bad) {
      *error = 2;
      return 0;
    }
  }
  if (!elementSeen || count == 0) {
    *error = 2;
    return 0;
  }
  u32 inner = element;
  // For dimensions 2 and 3 the first pass makes an array of 3 elements, the second an array of 2
  // of those.
  for (u32 i = count; i-- > 0;) {
    std::vector<u8> r;
    if (pointer[i]) {
      r = {0x7A, 0x73};
    } else {
      PutRecordU8(r, 0x78);
      PutLengthField(r, dimensions[i]);
    }
    PutTypeOperand(r, 0x83, inner);
    if (i == 0) {
      // The outermost level is stored under the entry's own offset, so references to the entry
      // find the whole array; inner levels get new ids of their own.
      if (const int e = StoreMappedType(entryOffset, r)) {
        *error = e;
        return 0;
      }
      return MappedTypeId(entryOffset, error);
    }
    inner = StoreNewType(r);
    if (inner == 0) {
      *error = 3;
      return 0;
    }
  }
  return 0;
}

int ReadDwarf1Attributes(DwarfCursor& c, u32 end, Dwarf1Entry* e) {
  // The cursor belongs to the caller, so the smaller size remains after the return.
  c.size = end < c.size ? end : c.size;  // no value reads past the entry
  int error = 0;
  while (DwarfBytesLeft(c) > 0) {
    const u16 name = ReadDwarfU16(c);
    if (c.bad) return 2;
    const u8 form = name & 0xF;
    u32 value = 0;
    const u8* block = nullptr;
    u32 blockLength = 0;
    const char* text = nullptr;
    switch (form) {
      case FormAddr:
      case FormRef:
      case FormData4: value = ReadDwarfU32(c); break;
      case FormData2: value = ReadDwarfU16(c); break;
      case FormData8: SkipDwarfBytes(c, 8); break;
      case FormBlock2:
      case FormBlock4:
        blockLength = form == FormBlock2 ? ReadDwarfU16(c) : ReadDwarfU32(c);
        if (c.bad) return 2;
        block = TakeDwarfBytes(c, blockLength);
        break;
      case FormString: text = ReadDwarfString(c); break;
      default: return 2;
    }
    // One test covers every read above, before a value, block or text is used.
    if (c.bad) return 2;
    // The form is part of the name, so a match also proves which variable was filled: AtName can
    // only arrive with form 8, and text is then set.
    switch (name) {
      case AtSibling: e->sibling = value; break;
      case AtLocation:
        if (DecodeDwarf1Location(block, blockLength, e) != 0) return 2;
        break;
      case AtName: e->name = text; break;
      case AtProducer: NoteProducer(text); break;
      case AtVirtual: e->isVirtual = true; break;
      case AtFundType: e->type = FundamentalType(value); break;
      case AtModFundType:
      case AtModUdType:
        e->type = ReadDwarf1Type(block, blockLength, name == AtModUdType, &error);
        // A type of 0 without an error code still counts as bad format.
        if (e->type == 0) return error ? error : 2;
        break;
      case AtUserDefType:
      case AtAbstractOrigin:
        e->type = MappedTypeId(value, &error);
        if (e->type == 0) return error;
        if (name == AtAbstractOrigin) e->hasOrigin = true;
        break;
      case AtSubscrData:
        // The entry's offset must be set before this call, because the array type is stored under
        // it.
        e->type = ReadDwarf1Subscripts(block, blockLength, e->offset, &error);
        if (e->type == 0) return error ? error : 2;
        break;
      case AtElementList:
        // Only the pointer and length are kept, so the bytes must outlive the entry.
        e->elementList = block;
        e->elementListLength = blockLength;
        break;
      case AtByteSize:
        e->byteSize = value;
        // The default case below fills the same field, so the last such attribute in the entry
        // wins.
        e->nameField = value;
        e->hasNameField = true;
        break;
      case AtBitOffset: e->bitOffset = value; break;
      case AtBitSize: e->bitSize = value; break;
      case AtStmtList: e->stmtList = value; break;
      case AtLowPc: e->lowPc = value; break;
      case AtHighPc: e->highPc = value; break;
      case AtBodyEnd: e->bodyEnd = value; break;
      // Named here to keep them from the default case: AtLanguage has form 6 and would otherwise
      // overwrite nameField.
      case AtBodyBegin:
      case AtLanguage:
      case AtCompDir: break;
      default:
        if ((form == FormAddr || form == FormRef || form == FormData4) && name < 0x8000) {
          e->nameField = value;
          e->hasNameField = true;
        }
        break;
    }
  }
  return 0;
}
