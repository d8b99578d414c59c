// Building type records for tests the way the object-file readers store
// them: operands, length fields and member lists in either layout.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "debuginfo/store/type_table.h"
#include "debuginfo/types/type_records.h"

namespace typetest {

// Fields land in the record in the order of the calls, since each one appends to b and returns the
// same object for chaining. Nothing reaches the type table until Add.
struct Bytes {
  std::vector<u8> b;
  Bytes& Byte(u32 v) {
    b.push_back(static_cast<u8>(v));
    return *this;
  }
  Bytes& Word(u32 v) {
    // Low byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(v >> (8 * i)));
    return *this;
  }
  Bytes& Name(const std::string& s) {
    // The length goes into a single byte, so a name must not exceed 255 characters.
    Byte(OpName).Byte(static_cast<u32>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Length(u32 n) {
    u8 field[5];
    // PutTypeLength reports how many bytes it used, and only those are copied from the buffer.
    const u32 count = PutTypeLength(field, n);
    b.insert(b.end(), field, field + count);
    return *this;
  }
  Bytes& TypeRef(u32 id) { return Byte(OpType).Word(id); }
  TypeId Add() const { return AddTypeRecord(b.data(), static_cast<u32>(b.size())); }
};

struct Member {
  Member(std::string n, TypeId t, u32 o = 0, u8 w = 0, u8 p = 0, u8 c = OpType, std::string cls = {})
      : name(std::move(n)), type(t), offset(o), width(w), position(p), code(c), staticClass(std::move(cls)) {}
  std::string name;
  TypeId type;
  u32 offset;
  u8 width;  // a bit field when not 0
  u8 position;
  u8 code;
  std::string staticClass;  // a static member of that class when not empty
};

inline void AppendPlacement(Bytes& r, const Member& m) {
  r.Name(m.name);
  // The first match decides: a static class hides width and offset, and a width selects the bit
  // field form whatever the offset.
  if (!m.staticClass.empty()) {
    r.Byte(OpStaticPlacement).Byte(static_cast<u32>(m.staticClass.size()));
    r.b.insert(r.b.end(), m.staticClass.begin(), m.staticClass.end());
  } else if (m.width) {
    r.Byte(OpBitPlacement);
    // A bit field at offset 0 carries no offset entry.
    if (m.offset) r.Byte(OpOffset32).Word(m.offset);
    r.Byte(m.width).Byte(m.position);
  } else if (m.offset < 256) {
    r.Byte(OpValue8).Byte(m.offset);
  } else {
    r.Byte(OpOffset32).Word(m.offset);
  }
}

// A 'y' (or '|') record; interleaved needs TypeRecordStyle 1 to be read so.
inline TypeId AddStruct(const std::string& tag, u32 size, const std::vector<Member>& members,
                        bool interleaved = false, u8 tagByte = TagStruct) {
  Bytes r;
  r.Byte(tagByte).Length(size).Byte(static_cast<u32>(members.size())).Name(tag);
  if (interleaved) {
    for (const Member& m : members) {
      r.Byte(m.code).Word(m.type);
      AppendPlacement(r, m);
    }
  } else {
    // All types come first, then all placements; both loops keep the order of members, so the nth
    // placement belongs to the nth type.
    for (const Member& m : members) r.Byte(m.code).Word(m.type);
    for (const Member& m : members) AppendPlacement(r, m);
  }
  return r.Add();
}

inline TypeId AddArray(TypeId element, u32 lengthField) {
  Bytes r;
  // lengthField is written as given, not multiplied by an element size.
  r.Byte(TagArray).Length(lengthField).TypeRef(element);
  return r.Add();
}

inline TypeId AddAlias(TypeId target) {
  Bytes r;
  // The target id follows the tag directly, without the OpType that TypeRef puts before it.
  r.Byte(TagAlias).Word(target);
  return r.Add();
}

// An enumeration with a base type (0: none) and its enumerators.
inline TypeId AddEnum(const std::string& tag, TypeId base, const std::vector<std::pair<std::string, u32>>& items) {
  Bytes r;
  r.Byte(TagEnum);
  if (base) r.TypeRef(base);
  r.Name(tag);
  for (const auto& [name, value] : items) r.Name(name).Byte(OpOffset32).Word(value);
  return r.Add();
}

inline TypeId AddFunction(TypeId result) {
  Bytes r;
  r.Byte(TagFunction).Byte(0x80);
  // A result of 0 writes the byte 0x81 in place of a type reference.
  if (result) {
    r.TypeRef(result);
  } else {
    r.Byte(0x81);
  }
  return r.Add();
}

}  // namespace typetest
