// Test helper: the DWARF 1 writer (entries laid out with their sibling
// offsets, ".line" blocks) for a program description.
#include "tests/debuginfo/loaders/formats/dwarf1_writer.h"

namespace formats {
namespace {
// Low byte first; bits above the 16th are dropped, which Put32 relies on when it passes its whole
// value for the low half.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v);
  Put16(out, v >> 16);
}
// Overwrites four bytes that must already be in the buffer; nothing is appended and the range is
// not checked.
void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The low hex digit of an attribute name is its DWARF 1 form, here 2, a 4-byte reference. The same
// holds for the At names below, so each must go to the builder method that writes its form: 5 to
// Data2, 6 to Data4, 8 to String.
constexpr uint16_t kSibling = 0x0012;
}  // namespace

// The number returned is an index into entries_, which only grows, so it stays valid however many
// entries follow. A parent must have been added before its children, and children are written in
// the order they were added.
int Dwarf1Builder::Add(int parent, uint16_t tag) {
  entries_.push_back(Entry{tag, {}, {}});
  const int n = static_cast<int>(entries_.size()) - 1;
  if (parent < 0) roots_.push_back(n);
  else entries_[parent].children.push_back(n);
  return n;
}
void Dwarf1Builder::String(int e, uint16_t name, const std::string& text) {
  Attribute a{name, std::vector<uint8_t>(text.begin(), text.end())};
  a.bytes.push_back(0);
  entries_[e].attributes.push_back(a);
}
void Dwarf1Builder::Data2(int e, uint16_t name, uint16_t value) {
  Attribute a{name};
  Put16(a.bytes, value);
  entries_[e].attributes.push_back(a);
}
void Dwarf1Builder::Data4(int e, uint16_t name, uint32_t value) {
  Attribute a{name};
  Put32(a.bytes, value);
  entries_[e].attributes.push_back(a);
}
void Dwarf1Builder::Reference(int e, uint16_t name, int target) {
  // Four zero bytes hold the place until Emit writes the target's offset over them, so the target
  // may come later in the section. A target of -1 is not patched.
  Attribute a{name, {0, 0, 0, 0}, target, 0};
  entries_[e].attributes.push_back(a);
}
void Dwarf1Builder::Block2(int e, uint16_t name, const std::vector<uint8_t>& bytes) {
  Attribute a{name};
  // The length counts the bytes after it, not its own two.
  Put16(a.bytes, static_cast<uint32_t>(bytes.size()));
  a.bytes.insert(a.bytes.end(), bytes.begin(), bytes.end());
  entries_[e].attributes.push_back(a);
}
void Dwarf1Builder::Block4(int e, uint16_t name, const std::vector<uint8_t>& bytes) {
  Attribute a{name};
  Put32(a.bytes, static_cast<uint32_t>(bytes.size()));
  a.bytes.insert(a.bytes.end(), bytes.begin(), bytes.end());
  entries_[e].attributes.push_back(a);
}
void Dwarf1Builder::Block2Reference(int e, uint16_t name, const std::vector<uint8_t>& head, int target) {
  Attribute a{name};
  Put16(a.bytes, static_cast<uint32_t>(head.size() + 4));
  a.bytes.insert(a.bytes.end(), head.begin(), head.end());
  // Taken after the length and the head are in place, so it counts both: a head of one byte gives
  // a length of 5 and a patch position of 3.
  a.patchAt = a.bytes.size();
  a.bytes.insert(a.bytes.end(), {0, 0, 0, 0});
  a.target = target;
  entries_[e].attributes.push_back(a);
}

// Places an entry and its subtree from offset at and returns the first offset behind them. The
// size covers the entry's own bytes only, while end also takes in the children and their null
// entry. With a sibling attribute and one Data4, an entry at 0 has size 18; a bare child of 12
// bytes then ends at 30, and the null entry makes end 34.
uint32_t Dwarf1Builder::Layout(int n, uint32_t at) {
  Entry& e = entries_[n];
  e.offset = at;
  e.size = e.sibling ? 6 + 6 : 6;  // length, tag, the sibling attribute
  for (const Attribute& a : e.attributes) e.size += 2 + static_cast<uint32_t>(a.bytes.size());
  uint32_t next = at + e.size;
  for (int c : e.children) next = Layout(c, next);
  if (!e.children.empty()) next += 4;  // the null entry that ends the list
  e.end = next;
  return next;
}

// Has to write exactly the bytes Layout counted, in the same order, or the sibling and reference
// offsets point into the wrong entries.
void Dwarf1Builder::Emit(int n, std::vector<uint8_t>& out) {
  const Entry& e = entries_[n];
  Put32(out, e.size);
  Put16(out, e.tag);
  if (e.sibling) {
    Put16(out, kSibling);
    // The end of the subtree is where the next sibling starts, so a reader can step over the
    // children.
    Put32(out, e.end);
  }
  for (const Attribute& a : e.attributes) {
    Put16(out, a.name);
    const size_t at = out.size();
    out.insert(out.end(), a.bytes.begin(), a.bytes.end());
    // The patch goes into the output and not into the stored attribute, so the builder can be
    // built again after more entries are added.
    if (a.target >= 0) Patch32(out, at + a.patchAt, entries_[a.target].offset);
  }
  for (int c : e.children) Emit(c, out);
  // The null entry is a bare length of 4 that counts itself, matching the 4 added in Layout.
  if (!e.children.empty()) Put32(out, 4);
}

std::vector<uint8_t> Dwarf1Builder::Build() {
  uint32_t at = 0;
  // Every root is laid out before anything is emitted, because a reference may point forward to an
  // entry whose offset would still be 0.
  for (int r : roots_) at = Layout(r, at);
  std::vector<uint8_t> out;
  for (int r : roots_) Emit(r, out);
  return out;
}

std::vector<uint8_t> Dwarf1Address(uint32_t address) {
  std::vector<uint8_t> b{3};
  Put32(b, address);
  return b;
}
std::vector<uint8_t> Dwarf1FrameOffset(int32_t offset) {
  // Pushes the contents of register 3, pushes the offset and adds them. A negative offset is
  // stored in two's complement: -20 becomes EC FF FF FF.
  std::vector<uint8_t> b{2};
  Put32(b, 3);
  b.push_back(4);
  Put32(b, static_cast<uint32_t>(offset));
  b.push_back(7);
  return b;
}
std::vector<uint8_t> Dwarf1Register(uint32_t reg) {
  // Operation 1 says that the value is in the register itself, unlike operation 2 above, which
  // uses the register's contents as a base.
  std::vector<uint8_t> b{1};
  Put32(b, reg);
  return b;
}

namespace {
enum : uint16_t {
  TagArray = 0x0001, TagEnumeration = 0x0004, TagFormalParameter = 0x0005, TagGlobalSubroutine = 0x0006,
  TagGlobalVariable = 0x0007, TagLexicalBlock = 0x000B, TagLocalVariable = 0x000C, TagMember = 0x000D,
  TagCompileUnit = 0x0011, TagStructure = 0x0013, TagSubroutine = 0x0014, TagTypedef = 0x0016, TagUnion = 0x0017,
  AtLocation = 0x0023, AtName = 0x0038, AtFundType = 0x0055, AtModFundType = 0x0063, AtUserDefType = 0x0072,
  AtModUdType = 0x0083, AtSubscrData = 0x00A3, AtByteSize = 0x00B6, AtBitOffset = 0x00C5, AtBitSize = 0x00D6,
  AtElementList = 0x00F4, AtStmtList = 0x0106, AtLowPc = 0x0111, AtHighPc = 0x0121, AtLanguage = 0x0136,
  AtProducer = 0x0258,
};

// Holds the program by reference, so the description must outlive it. Types has to run before
// Variable or TypeAttribute, which look up entry numbers in typeEntries.
struct Writer {
  const ProgramDesc& p;
  Dwarf1Builder b;
  std::vector<int> typeEntries;  // entry of each user-defined type, -1 none

  // The type attribute of an entry for a described type.
  void TypeAttribute(int entry, int type) {
    const TypeDesc& t = p.types[type];
    if (t.kind == TypeKind::Fundamental) {
      b.Data2(entry, AtFundType, static_cast<uint16_t>(t.fundamental));
    } else if (t.kind == TypeKind::Pointer) {
      const TypeDesc& to = p.types[t.target];
      if (to.kind == TypeKind::Fundamental) {
        // A pointer has no entry of its own: the modifier 1 is put before the type it points to. A
        // pointer to int, number 7, becomes the bytes 1, 7, 0.
        b.Block2(entry, AtModFundType, {1, static_cast<uint8_t>(to.fundamental), static_cast<uint8_t>(to.fundamental >> 8)});
      } else {
        b.Block2Reference(entry, AtModUdType, {1}, typeEntries[t.target]);
      }
    } else {
      b.Reference(entry, AtUserDefType, typeEntries[type]);
    }
  }

  std::vector<uint8_t> Location(const VariableDesc& v) {
    switch (v.place) {
      case Place::Static: return Dwarf1Address(static_cast<uint32_t>(v.value));
      case Place::Frame: return Dwarf1FrameOffset(v.value);
      default: return Dwarf1Register(static_cast<uint32_t>(v.value));
    }
  }

  void Variable(int parent, uint16_t tag, const VariableDesc& v) {
    const int e = b.Add(parent, tag);
    b.String(e, AtName, v.name);
    TypeAttribute(e, v.type);
    b.Block2(e, AtLocation, Location(v));
  }

  void Types(int unit) {
    typeEntries.assign(p.types.size(), -1);
    // Entries first, so that references in any order find them.
    for (size_t i = 0; i < p.types.size(); ++i) {
      const TypeDesc& t = p.types[i];
      switch (t.kind) {
        case TypeKind::Structure: typeEntries[i] = b.Add(unit, TagStructure); break;
        case TypeKind::Union: typeEntries[i] = b.Add(unit, TagUnion); break;
        case TypeKind::Enumeration: typeEntries[i] = b.Add(unit, TagEnumeration); break;
        case TypeKind::Array: typeEntries[i] = b.Add(unit, TagArray); break;
        case TypeKind::Typedef: typeEntries[i] = b.Add(unit, TagTypedef); break;
        default: break;
      }
    }
    for (size_t i = 0; i < p.types.size(); ++i) {
      const TypeDesc& t = p.types[i];
      const int e = typeEntries[i];
      if (e < 0) continue;
      if (!t.name.empty()) b.String(e, AtName, t.name);
      if (t.kind == TypeKind::Structure || t.kind == TypeKind::Union) {
        b.Data4(e, AtByteSize, t.size);
        for (const MemberDesc& m : t.members) {
          const int me = b.Add(e, TagMember);
          b.String(me, AtName, m.name);
          TypeAttribute(me, m.type);
          // The offset is pushed and added to the structure's address, which the reader is
          // expected to have on the stack already.
          std::vector<uint8_t> place{4};
          Put32(place, m.offset);
          place.push_back(7);
          b.Block2(me, AtLocation, place);
          if (m.bitSize != 0) {
            b.Data4(me, AtByteSize, 4);
            // The format counts from the highest bit of the 4-byte unit, the description from the
            // lowest. For 4 bits at position 4 this gives 32 - 4 - 4 = 24.
            b.Data2(me, AtBitOffset, static_cast<uint16_t>(32 - m.bitPosition - m.bitSize));
            b.Data4(me, AtBitSize, m.bitSize);
          }
        }
      } else if (t.kind == TypeKind::Enumeration) {
        b.Data4(e, AtByteSize, t.size);
        std::vector<uint8_t> list;
        for (const EnumeratorDesc& n : t.enumerators) {
          Put32(list, static_cast<uint32_t>(n.value));
          list.insert(list.end(), n.name.begin(), n.name.end());
          list.push_back(0);
        }
        b.Block4(e, AtElementList, list);
      } else if (t.kind == TypeKind::Typedef) {
        TypeAttribute(e, t.target);
      } else if (t.kind == TypeKind::Array) {
        std::vector<uint8_t> subscripts;
        for (uint32_t d : t.dimensions) {
          subscripts.push_back(0);  // FT_C_C
          Put16(subscripts, 9);
          Put32(subscripts, 0);
          // Bounds are inclusive, so dimensions 2 and 3 are written as 0 to 1 and 0 to 2. A
          // dimension of 0 would wrap to 0xFFFFFFFF.
          Put32(subscripts, d - 1);
        }
        subscripts.push_back(8);  // the element type
        const TypeDesc& element = p.types[t.target];
        if (element.kind == TypeKind::Fundamental) {
          // Inside the block the element type is spelled as an attribute, its name followed by its
          // value.
          Put16(subscripts, AtFundType);
          Put16(subscripts, element.fundamental);
          b.Block2(e, AtSubscrData, subscripts);
        } else {
          Put16(subscripts, AtUserDefType);  // the entry's offset ends the block
          b.Block2Reference(e, AtSubscrData, subscripts, typeEntries[t.target]);
        }
      }
    }
  }
};
}  // namespace

Dwarf1Sections WriteDwarf1(const ProgramDesc& p) {
  Writer w{p, {}, {}};
  const int unit = w.b.Add(-1, TagCompileUnit);
  w.b.String(unit, AtName, p.unitName);
  w.b.String(unit, AtProducer, "GNU C 2.95.3");
  w.b.Data4(unit, AtLanguage, 1);
  w.b.Data4(unit, AtLowPc, p.low);
  w.b.Data4(unit, AtHighPc, p.high);
  // The unit's line block is the only one and so starts at offset 0 of ".line".
  w.b.Data4(unit, AtStmtList, 0);
  w.Types(unit);
  // A variable that is not external gets the local tag although it sits directly under the unit,
  // which is how a file-level static is told from a global.
  for (const VariableDesc& v : p.globals) w.Variable(unit, v.external ? TagGlobalVariable : TagLocalVariable, v);
  for (const FunctionDesc& f : p.functions) {
    const int fe = w.b.Add(unit, f.global ? TagGlobalSubroutine : TagSubroutine);
    w.b.String(fe, AtName, f.name);
    w.TypeAttribute(fe, f.returnType);
    w.b.Data4(fe, AtLowPc, f.low);
    w.b.Data4(fe, AtHighPc, f.high);
    for (const VariableDesc& v : f.parameters) w.Variable(fe, TagFormalParameter, v);
    for (const VariableDesc& v : f.locals) w.Variable(fe, TagLocalVariable, v);
    for (const BlockDesc& block : f.blocks) {
      const int be = w.b.Add(fe, TagLexicalBlock);
      w.b.Data4(be, AtLowPc, block.low);
      w.b.Data4(be, AtHighPc, block.high);
      for (const VariableDesc& v : block.variables) w.Variable(be, TagLocalVariable, v);
    }
  }
  Dwarf1Sections s;
  s.debug = w.b.Build();
  // One ".line" block: rows as offsets from the unit's start, a line of 0
  // at the end.
  std::vector<uint8_t>& line = s.line;
  // The length counts itself and the base address, 8 bytes, plus 10 for each row and for the
  // closing one: two lines give 8 + 30 = 38.
  Put32(line, static_cast<uint32_t>(8 + 10 * (p.lines.size() + 1)));
  Put32(line, p.low);
  for (const LineDesc& l : p.lines) {
    Put32(line, l.line);
    Put16(line, 0xFFFF);
    // The difference is unsigned, so a row below the unit's start would wrap to a huge offset.
    Put32(line, l.address - p.low);
  }
  Put32(line, 0);
  Put16(line, 0xFFFF);
  // The closing row carries the unit's length, which marks where the last line's code ends: 0x1F4
  // - 0xE8 = 0x10C for the compare program.
  Put32(line, p.high - p.low);
  return s;
}

}  // namespace formats
