// Test helper: writes a COFF program for the V850 from a short description.
#include "tests/support/coff_writer.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace coffwriter {
namespace {
using Aux = std::array<uint8_t, 18>;

void Set16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Set32(uint8_t* p, uint32_t v) {
  Set16(p, v);
  Set16(p + 2, v >> 16);
}

// One symbol with its auxiliary records, taking 1 + aux.size() slots of 18 bytes. References to
// other symbols stay as names, since their indexes may not be known yet.
struct Entry {
  std::string name;
  uint32_t value = 0;
  int16_t section = 0;
  uint16_t type = 0;
  uint8_t storageClass = 0;
  std::vector<Aux> aux;
  std::string tagRef{};  // patched into aux[0] at 0
  int lineStart = -1;    // first line entry of the function (aux[0] at 8)
  bool linksNextFile = false;
};

struct Builder {
  std::vector<Entry> entries;
  uint32_t next = 0;                                 // index of the next entry
  std::vector<std::pair<uint32_t, uint16_t>> lines;  // (address or symbol index, line)

  // The auxiliary records must be complete before the call, as next moves on by their count. The
  // returned reference lasts only until the following Add, which may move the vector's storage.
  Entry& Add(Entry e) {
    next += 1 + static_cast<uint32_t>(e.aux.size());
    entries.push_back(std::move(e));
    return entries.back();
  }
  uint32_t IndexOfNext() const { return next; }

  void AddVariable(const Variable& v) {
    Entry e{v.name, v.value, v.section, v.type, v.storageClass, {}, v.tag};
    const uint16_t base = v.type & 0xF;
    if (!v.tag.empty() || !v.dimensions.empty() || v.size != 0 || v.width != 0 || base == TStruct || base == TUnion ||
        base == TEnum) {
      // Width and size share bytes 6 and 7, so a non-zero width hides the size. Dimensions fill
      // bytes 8 to 15, hence at most four; further ones are dropped.
      Aux a{};
      if (v.width != 0)
        a[6] = v.width;
      else
        Set16(&a[6], v.size);
      for (size_t i = 0; i < v.dimensions.size() && i < 4; ++i) Set16(&a[8 + 2 * i], v.dimensions[i]);
      e.aux.push_back(a);
    }
    Add(std::move(e));
  }

  void AddMarker(const char* name, uint8_t storageClass, uint32_t value, int16_t section, uint16_t line) {
    Aux a{};
    Set16(&a[4], line);
    Add(Entry{name, value, section, 0, storageClass, {a}});
  }

  void AddBlock(const Block& b, int16_t section) {
    AddMarker(".bb", CBlock, b.begin, section, b.firstLine);
    for (const Variable& v : b.variables) AddVariable(v);
    for (const Block& inner : b.inner) AddBlock(inner, section);
    // The block's end is exclusive and the marker's address is not: a block from 0x100 to 0x120
    // closes at 0x11F.
    AddMarker(".eb", CBlock, b.end - 1, section, b.lastLine);
  }

  void AddFunction(const Function& f) {
    const uint32_t index = IndexOfNext();
    // The type puts DFcn in the first derivation slot and moves the return type's own derivations
    // up two bits: a return type of 0x14 keeps 4 as its base and its 0x10 becomes 0x40.
    Entry e{f.name,
            f.address,
            f.section,
            static_cast<uint16_t>(Type(f.returnType & 0xF, {DFcn}) | ((f.returnType & 0xFFF0) << 2)),
            static_cast<uint8_t>(f.isStatic ? CStat : CExt),
            {Aux{}},
            f.returnTag};
    Set32(&e.aux[0][4], f.size);
    if (!f.lines.empty()) {
      e.lineStart = static_cast<int>(lines.size());
      lines.push_back({index, 0});
      for (size_t i = 1; i < f.lines.size(); ++i)
        lines.push_back({f.lines[i].second, static_cast<uint16_t>(f.lines[i].first - f.lines[0].first + 1)});
    }
    Add(std::move(e));
    const uint16_t first = f.lines.empty() ? 0 : f.lines.front().first;
    const uint16_t last = f.lines.empty() ? 0 : f.lines.back().first;
    AddMarker(".bf", CFcn, f.address, f.section, first);
    for (const Variable& v : f.variables) AddVariable(v);
    for (const Block& b : f.blocks) AddBlock(b, f.section);
    AddMarker(".ef", CFcn, f.address + f.size - 1, f.section, last);
  }

  void AddTag(const Tag& t) {
    Aux a{};
    Set16(&a[6], t.size);
    Add(Entry{t.name,
              0,
              0,
              static_cast<uint16_t>(t.storageClass == CStrTag  ? TStruct
                                    : t.storageClass == CUnTag ? TUnion
                                                               : TEnum),
              t.storageClass,
              {a}});
    for (const Variable& m : t.members) AddVariable(m);
    Aux end{};
    Set16(&end[6], t.size);
    Add(Entry{".eos", t.size, 0, 0, CEos, {end}, t.name});
  }

  void AddFile(const File& f) {
    Entry e{".file", 0, -2, 0, CFile, {Aux{}}};
    e.linksNextFile = true;
    // Up to 14 bytes fit in the record itself. A longer name travels in tagRef behind a \x01 byte,
    // which tells Write to store it as text and not look it up as a tag.
    if (f.name.size() <= 14)
      std::memcpy(e.aux[0].data(), f.name.data(), f.name.size());
    else
      e.tagRef = "\x01" + f.name;  // a long name goes to the string table
    Add(std::move(e));
    for (const Tag& t : f.tags) AddTag(t);
    for (const Variable& v : f.typedefs) AddVariable(v);
    for (const Function& fn : f.functions) AddFunction(fn);
    for (const Variable& v : f.globals) AddVariable(v);
  }
};

// Offsets count from the table's start, including the four length bytes, so the first string lands
// at 4.
struct Strings {
  std::vector<uint8_t> table{0, 0, 0, 0};
  uint32_t Add(const std::string& s) {
    const uint32_t at = static_cast<uint32_t>(table.size());
    table.insert(table.end(), s.begin(), s.end());
    table.push_back(0);
    return at;
  }
};
}  // namespace

// Each derivation takes two bits from bit 4 upwards, the first one lowest: base 4 with {1, 3}
// gives 4 + 0x10 + 0xC0 = 0xD4. A seventh falls outside the 16 bits.
uint16_t Type(uint16_t base, std::vector<uint16_t> derived) {
  uint16_t t = base;
  for (size_t i = 0; i < derived.size(); ++i) t = static_cast<uint16_t>(t | derived[i] << (4 + 2 * i));
  return t;
}

uint32_t Image::SymbolOffset(const std::string& name) const { return symbolTable + 18 * symbolIndex.at(name); }
// Looking up the last byte first makes a write that would run past the end throw before anything
// is changed.
void Image::Put16(uint32_t at, uint16_t v) { Set16(&bytes.at(at + 1) - 1, v); }
void Image::Put32(uint32_t at, uint32_t v) { Set32(&bytes.at(at + 3) - 3, v); }

Image Write(const Program& program) {
  Builder b;
  for (const File& f : program.files) b.AddFile(f);
  Image image{};
  // Symbol indexes by name, then the tag references and file links.
  std::vector<uint32_t> indexOf;
  uint32_t index = 0;
  for (const Entry& e : b.entries) {
    indexOf.push_back(index);
    // A repeated name keeps its first index, so a tag reference goes to the earliest entry called
    // that, whichever file it is in.
    image.symbolIndex.emplace(e.name, index);
    index += 1 + static_cast<uint32_t>(e.aux.size());
  }
  image.symbolCount = index;
  // Layout.
  const uint32_t nscns = static_cast<uint32_t>(program.sections.size());
  image.sectionHeaders = 20 + 28;
  uint32_t at = image.sectionHeaders + 40 * nscns;
  std::vector<uint32_t> dataAt;
  for (const Section& s : program.sections) {
    at = (at + 3) & ~3u;
    dataAt.push_back(at);
    at += static_cast<uint32_t>(s.bytes.size());
  }
  at = (at + 3) & ~3u;
  image.lineTable = at;
  at += 6 * static_cast<uint32_t>(b.lines.size());
  image.symbolTable = at;
  image.stringTable = at + 18 * image.symbolCount;
  // Bytes.
  Strings strings;
  std::vector<uint8_t>& out = image.bytes;
  // The string table is left out here because its length is known only after the symbols are
  // written. Appending it last also keeps pointers into out valid until then.
  out.assign(image.stringTable, 0);
  Set16(&out[0], 0x9004);
  Set16(&out[2], static_cast<uint16_t>(nscns));
  Set32(&out[8], image.symbolTable);
  Set32(&out[12], image.symbolCount);
  Set16(&out[16], 28);
  for (uint32_t i = 0; i < nscns; ++i) {
    const Section& s = program.sections[i];
    uint8_t* h = &out[image.sectionHeaders + 40 * i];
    std::memcpy(h, s.name.data(), s.name.size() < 8 ? s.name.size() : 8);
    Set32(h + 8, s.paddr);
    Set32(h + 12, s.vaddr);
    Set32(h + 16, static_cast<uint32_t>(s.bytes.size()));
    Set32(h + 20, s.bytes.empty() ? 0 : dataAt[i]);
    if (static_cast<int>(i + 1) == program.textSection && !b.lines.empty()) {
      Set32(h + 28, image.lineTable);
      Set16(h + 34, static_cast<uint16_t>(b.lines.size()));
    }
    if (!s.bytes.empty()) std::memcpy(&out[dataAt[i]], s.bytes.data(), s.bytes.size());
  }
  for (size_t i = 0; i < b.lines.size(); ++i) {
    Set32(&out[image.lineTable + 6 * i], b.lines[i].first);
    Set16(&out[image.lineTable + 6 * i + 4], b.lines[i].second);
  }
  for (size_t k = 0; k < b.entries.size(); ++k) {
    Entry e = b.entries[k];
    uint8_t* p = &out[image.symbolTable + 18 * indexOf[k]];
    // A name of exactly 8 bytes has no terminator. A longer one leaves the first four bytes zero,
    // which marks the next four as a string table offset.
    if (e.name.size() <= 8)
      std::memcpy(p, e.name.data(), e.name.size());
    else
      Set32(p + 4, strings.Add(e.name));
    if (e.linksNextFile) {
      // Zero can mean none found, since index 0 belongs to the first entry and never to a later
      // one; the last file keeps it.
      uint32_t nextFile = 0;
      for (size_t j = k + 1; j < b.entries.size() && nextFile == 0; ++j)
        if (b.entries[j].storageClass == CFile) nextFile = indexOf[j];
      e.value = nextFile;
      if (!e.tagRef.empty() && e.tagRef[0] == '\x01') {
        Set32(&e.aux[0][4], strings.Add(e.tagRef.substr(1)));
        e.tagRef.clear();
      }
    }
    Set32(p + 8, e.value);
    Set16(p + 12, static_cast<uint16_t>(e.section));
    Set16(p + 14, e.type);
    p[16] = e.storageClass;
    p[17] = static_cast<uint8_t>(e.aux.size());
    if (!e.tagRef.empty() && !e.aux.empty()) Set32(&e.aux[0][0], image.symbolIndex.at(e.tagRef));
    if (e.lineStart >= 0) Set32(&e.aux[0][8], image.lineTable + 6 * e.lineStart);
    for (size_t a = 0; a < e.aux.size(); ++a) std::memcpy(p + 18 * (a + 1), e.aux[a].data(), 18);
  }
  // The length counts its own four bytes, so a table without strings stores 4. It has to wait
  // until the last name is added.
  Set32(strings.table.data(), static_cast<uint32_t>(strings.table.size()));
  out.insert(out.end(), strings.table.begin(), strings.table.end());
  return image;
}

bool Save(const std::vector<uint8_t>& bytes, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first in the test so that it happens even after a short write; its failure
  // counts too, since buffered data may be written only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace coffwriter
