// Test helper: the vendor debug format writer for a program description.
#include "tests/debuginfo/loaders/formats/vendor_writer.h"

namespace formats {
namespace {
// Serialises a program description into three byte sections: debug records, their strings and line
// entries. VendorBuilder collects records as a tag and a growing attribute body, addressed by
// index, and Build lays them out and fills in the references between them. Writer translates types
// and variables into such records and remembers which record stands for which type. WriteVendor
// drives both: the unit's records come first, then types, globals and functions, because later
// records look up the types' record indexes. The line entries bypass the builder and are written
// directly.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v);
  Put16(out, v >> 16);
}
}  // namespace

// Returns an index, not a pointer, because the vector may move its records when it grows.
int VendorBuilder::Add(uint16_t tag) {
  records_.push_back(Record{tag});
  return static_cast<int>(records_.size()) - 1;
}
void VendorBuilder::Value16(int r, uint16_t code, uint16_t value) {
  Put16(records_[r].body, code);
  Put16(records_[r].body, value);
}
void VendorBuilder::Value32(int r, uint16_t code, uint32_t value) {
  Put16(records_[r].body, code);
  Put32(records_[r].body, value);
}
void VendorBuilder::Bytes(int r, uint16_t code, const std::vector<uint8_t>& value) {
  Put16(records_[r].body, code);
  records_[r].body.insert(records_[r].body.end(), value.begin(), value.end());
}
// The attribute holds the offset the text is about to get. Offset 0 is the empty string placed
// there at construction, and equal names are stored again.
void VendorBuilder::Name(int r, uint16_t code, const std::string& text) {
  Value32(r, code, static_cast<uint32_t>(strings_.size()));
  strings_.insert(strings_.end(), text.begin(), text.end());
  strings_.push_back(0);
}
// The target's offset is not known until Build, so four zero bytes hold the place and the patch
// remembers where they are. The target may therefore be a record added later, as an array's inner
// array is.
void VendorBuilder::Reference(int r, uint16_t code, int target) {
  Put16(records_[r].body, code);
  records_[r].patches.push_back({records_[r].body.size(), target});
  Put32(records_[r].body, 0);
}

std::vector<uint8_t> VendorBuilder::Build() {
  uint32_t at = 0;
  // All offsets must be settled before any reference is patched, hence two passes. A record with
  // one 32-bit attribute has 6 header and 6 body bytes, and two zero codes bring it to 16.
  for (Record& r : records_) {
    while ((6 + r.body.size()) % padding_) Put16(r.body, 0);
    r.offset = at;
    at += 6 + static_cast<uint32_t>(r.body.size());
  }
  std::vector<uint8_t> out;
  for (Record& r : records_) {
    for (const auto& [where, target] : r.patches)
      for (int i = 0; i < 4; ++i) r.body[where + i] = static_cast<uint8_t>(records_[target].offset >> (8 * i));
    Put16(out, r.tag);
    // The stored length counts the 6 header bytes and the padding, so adding it to a record's
    // offset gives the next record.
    Put16(out, static_cast<uint32_t>(6 + r.body.size()));
    Put16(out, 0);
    out.insert(out.end(), r.body.begin(), r.body.end());
  }
  return out;
}

namespace {
// Tags and attribute codes are separate number spaces: 4 is an enumerator as a tag and a location
// as a code.
enum : uint16_t {
  TagStructure = 1, TagArray = 2, TagEnumerator = 4, TagBlockEnd = 5, TagFunctionEnd = 7, TagEnd = 8,
  TagEnumeration = 9, TagLocal = 10, TagGlobalFunction = 12, TagGlobalVariable = 13, TagStaticFunction = 17,
  TagBlockBegin = 19, TagStatic = 20, TagMember = 21, TagSourceFile = 22, TagAlias = 23, TagFileRange = 26,
  CodeLocation = 4, CodeSize = 5, CodeName = 15, CodeFundamental = 20, CodeEnd = 21, CodeAddress = 23,
  CodeFrame = 24, CodeParameters = 33, CodePointer = 43, CodeType = 44, CodeBitSize = 29,
};

// Holds the description by reference, so it must outlive the writer. typeRecords maps a type's
// index to its record; fundamental and pointer types stay at -1, since TypeAttributes writes them
// into the record that uses them.
struct Writer {
  const ProgramDesc& p;
  VendorBuilder b;
  std::vector<int> typeRecords;

  uint32_t SizeOf(int type) {
    const TypeDesc& t = p.types[type];
    switch (t.kind) {
      case TypeKind::Fundamental: {
        const uint32_t n = t.fundamental;
        // Picks the byte size by fundamental number: 3 gives 1, 6 gives 2, 14 gives 4 and 15 gives
        // 8.
        return n <= 3 ? 1 : n <= 6 ? 2 : n == 15 || n == 16 ? 8 : 4;
      }
      case TypeKind::Typedef: return SizeOf(t.target);
      case TypeKind::Array: {
        uint32_t size = SizeOf(t.target);
        for (uint32_t d : t.dimensions) size *= d;
        return size;
      }
      case TypeKind::Pointer: return 4;
      default: return t.size;
    }
  }

  // Takes off one pointer level. What remains must be fundamental or already have its record in
  // typeRecords, because the index is read now and not in Build.
  void TypeAttributes(int record, int type) {
    const TypeDesc* t = &p.types[type];
    if (t->kind == TypeKind::Pointer) {
      b.Value16(record, CodePointer, 1);
      type = t->target;
      t = &p.types[type];
    }
    if (t->kind == TypeKind::Fundamental) b.Value16(record, CodeFundamental, static_cast<uint16_t>(t->fundamental));
    else b.Reference(record, CodeType, typeRecords[type]);
  }

  void Variable(uint16_t tag, const VariableDesc& v) {
    const int r = b.Add(tag);
    b.Name(r, CodeName, v.name);
    TypeAttributes(r, v.type);
    // The tag decides before the place does: an external variable's address goes under the
    // location code, a file or function static's under the address code.
    if (tag == TagGlobalVariable) {
      b.Value32(r, CodeLocation, static_cast<uint32_t>(v.value));
    } else if (v.place == Place::Static) {
      b.Value32(r, CodeAddress, static_cast<uint32_t>(v.value));
    } else {
      std::vector<uint8_t> frame{0, 3};
      Put32(frame, static_cast<uint32_t>(v.value));
      b.Bytes(r, CodeFrame, frame);
    }
  }

  // An array type: nested dimensions become arrays of arrays.
  int Array(const TypeDesc& t, size_t dimension) {
    // The outer record is added before the inner one and refers forward to it. For dimensions {2,
    // 3} of a 2-byte element the outer array gets size 12 and the inner one 6.
    const int r = b.Add(TagArray);
    uint32_t size = SizeOf(t.target);
    for (size_t i = dimension; i < t.dimensions.size(); ++i) size *= t.dimensions[i];
    b.Value32(r, CodeLocation, size);
    if (dimension + 1 < t.dimensions.size()) {
      const int inner = Array(t, dimension + 1);
      b.Reference(r, CodeType, inner);
    } else {
      TypeAttributes(r, t.target);
    }
    return r;
  }

  void Types() {
    typeRecords.assign(p.types.size(), -1);
    // Arrays first: structures refer to them.
    for (size_t i = 0; i < p.types.size(); ++i)
      if (p.types[i].kind == TypeKind::Array) typeRecords[i] = Array(p.types[i], 0);
    // Goes in index order, so a typedef or member can refer only to arrays and to types whose
    // records were added before it.
    for (size_t i = 0; i < p.types.size(); ++i) {
      const TypeDesc& t = p.types[i];
      if (t.kind == TypeKind::Typedef) {
        typeRecords[i] = b.Add(TagAlias);
        TypeAttributes(typeRecords[i], t.target);
      } else if (t.kind == TypeKind::Structure || t.kind == TypeKind::Union) {
        // Stored before the members are written, so a member can point to its own structure.
        // Unions get the same tag, and nothing but the member offsets tells them apart.
        typeRecords[i] = b.Add(TagStructure);
        b.Name(typeRecords[i], CodeName, t.name);
        b.Value32(typeRecords[i], CodeSize, t.size);
        for (const MemberDesc& m : t.members) {
          const int r = b.Add(TagMember);
          b.Name(r, CodeName, m.name);
          TypeAttributes(r, m.type);
          if (m.bitSize != 0) {
            // A field at bit 3 of the container at byte 4 is written as 4 * 8 + 3 = 35.
            b.Value32(r, CodeLocation, m.offset * 8 + m.bitPosition);
            b.Value32(r, CodeBitSize, m.bitSize);
          } else {
            b.Value32(r, CodeLocation, m.offset);
          }
        }
        // Members are tied to their structure by position alone: they are the records between it
        // and this end.
        b.Add(TagEnd);
      } else if (t.kind == TypeKind::Enumeration) {
        typeRecords[i] = b.Add(TagEnumeration);
        b.Name(typeRecords[i], CodeName, t.name);
        for (const EnumeratorDesc& n : t.enumerators) {
          const int r = b.Add(TagEnumerator);
          b.Name(r, CodeName, n.name);
          b.Value32(r, CodeLocation, static_cast<uint32_t>(n.value));
        }
        b.Add(TagEnd);
      }
    }
  }
};
}  // namespace

VendorSections WriteVendor(const ProgramDesc& p) {
  Writer w{p, VendorBuilder(), {}};
  const int file = w.b.Add(TagSourceFile);
  w.b.Name(file, CodeName, p.unitName);
  const int range = w.b.Add(TagFileRange);
  w.b.Value32(range, CodeLocation, p.low);
  w.b.Value32(range, CodeEnd, p.high);
  // Must run before the first variable or function, whose type references read typeRecords.
  w.Types();
  for (const VariableDesc& v : p.globals) w.Variable(v.external ? TagGlobalVariable : TagStatic, v);
  for (const FunctionDesc& f : p.functions) {
    const int r = w.b.Add(f.global ? TagGlobalFunction : TagStaticFunction);
    w.b.Name(r, CodeName, f.name);
    w.TypeAttributes(r, f.returnType);
    w.b.Value32(r, CodeLocation, f.low);
    w.b.Value32(r, CodeSize, f.high - f.low);
    // Parameters and locals share one tag, so this count and the parameters coming first are what
    // separate them.
    w.b.Value16(r, CodeParameters, static_cast<uint16_t>(f.parameters.size()));
    for (const VariableDesc& v : f.parameters) w.Variable(TagLocal, v);
    for (const VariableDesc& v : f.locals) w.Variable(TagLocal, v);
    for (const BlockDesc& block : f.blocks) {
      w.b.Add(TagBlockBegin);
      for (const VariableDesc& v : block.variables) w.Variable(TagLocal, v);
      // A block's address range is carried by its end record, not by the one that opens it.
      const int end = w.b.Add(TagBlockEnd);
      w.b.Value32(end, CodeLocation, block.low);
      w.b.Value32(end, CodeEnd, block.high);
    }
    w.b.Add(TagFunctionEnd);
  }
  VendorSections s;
  s.debug = w.b.Build();
  s.strings = w.b.Strings();
  // Line entries by function: {0, function} and then {line, function,
  // offset}.
  const FunctionDesc* current = nullptr;
  for (const LineDesc& l : p.lines) {
    const FunctionDesc* owner = nullptr;
    for (const FunctionDesc& f : p.functions)
      if (l.address >= f.low && l.address < f.high) owner = &f;
    // Lines whose address lies in no function are left out.
    if (owner == nullptr) continue;
    if (owner != current) {
      current = owner;
      for (uint32_t v : {0u, owner->low, 0u, 0u}) Put32(s.lines, v);
    }
    for (uint32_t v : {l.line, owner->low, l.address - owner->low, 0u}) Put32(s.lines, v);
  }
  return s;
}

}  // namespace formats
