// The chain program with its debug information written by hand: the unit's
// entries from the description, its functions' ranges from the symbols and
// its calls' return addresses from the code.
#include "tests/support/entry_chain_program.h"

#include <fstream>
#include <iterator>
#include <string>

#include "tests/debuginfo/loaders/formats/elf_rewrite.h"
#include "tests/platform/emulator/elf_image.h"

namespace entrychain {
namespace {

// The functions in the order the unit holds them: each calls the one
// before it, so a call names an entry already written.
const char* const kFunctions[kLevels + 1] = {"Level6", "Level5", "Level4", "Level3", "Level2", "Level1", "main"};

enum : u8 {
  TagCompileUnit = 0x11, TagBaseType = 0x24, TagSubprogram = 0x2E, TagFormalParameter = 0x05,
  FormAddr = 0x01, FormBlock1 = 0x0A, FormData1 = 0x0B, FormFlag = 0x0C, FormString = 0x08, FormRef4 = 0x13,
  AtName = 0x03, AtLowPc = 0x11, AtHighPc = 0x12, AtType = 0x49, AtLocation = 0x02, AtExternal = 0x3F,
  AtEncoding = 0x3E, AtByteSize = 0x0B, AtAbstractOrigin = 0x31,
  OpAnd = 0x1A, OpLit21 = 0x45, OpReg6 = 0x56, OpStackValue = 0x9F, OpGnuEntryValue = 0xF3,
};
// The two-byte codes of GNU's call sites, as ULEB128.
const u8 kTagCallSite[] = {0x89, 0x82, 0x01};
const u8 kTagCallSiteParameter[] = {0x8A, 0x82, 0x01};
const u8 kAtCallSiteValue[] = {0x91, 0x42};

enum Abbrev : u8 { AbUnit = 1, AbInt, AbFunction, AbParameter, AbCallSite, AbArgument };

void Put(std::vector<u8>& v, std::initializer_list<u8> bytes) { v.insert(v.end(), bytes); }
template <size_t N> void Put(std::vector<u8>& v, const u8 (&bytes)[N]) { v.insert(v.end(), bytes, bytes + N); }
void Put32(std::vector<u8>& v, u32 x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(x >> (8 * i)));
}
void PutText(std::vector<u8>& v, const std::string& s) {
  v.insert(v.end(), s.begin(), s.end());
  v.push_back(0);
}
void PutBlock(std::vector<u8>& v, const Expression& e) {
  v.push_back(static_cast<u8>(e.size()));
  v.insert(v.end(), e.begin(), e.end());
}

std::vector<u8> Abbreviations() {
  std::vector<u8> a;
  Put(a, {AbUnit, TagCompileUnit, 1, AtName, FormString, AtLowPc, FormAddr, AtHighPc, FormAddr, 0, 0});
  Put(a, {AbInt, TagBaseType, 0, AtName, FormString, AtEncoding, FormData1, AtByteSize, FormData1, 0, 0});
  Put(a, {AbFunction, TagSubprogram, 1, AtName, FormString, AtExternal, FormFlag, AtLowPc, FormAddr, AtHighPc,
          FormAddr, AtType, FormRef4, 0, 0});
  Put(a, {AbParameter, TagFormalParameter, 0, AtName, FormString, AtType, FormRef4, AtLocation, FormBlock1, 0, 0});
  a.push_back(AbCallSite);
  Put(a, kTagCallSite);
  Put(a, {1, AtLowPc, FormAddr, AtAbstractOrigin, FormRef4, 0, 0});
  a.push_back(AbArgument);
  Put(a, kTagCallSiteParameter);
  Put(a, {0, AtLocation, FormBlock1});
  Put(a, kAtCallSiteValue);
  Put(a, {FormBlock1, 0, 0, 0});
  return a;
}

// The code at an address of the program's segments; 0 outside them.
u32 HalfAt(const ElfImage& image, u32 address) {
  for (const ElfSegment& s : image.segments)
    if (address >= s.addr && address + 2 <= s.addr + s.bytes.size())
      return s.bytes[address - s.addr] | s.bytes[address - s.addr + 1] << 8;
  return 0;
}

// The return address of the call of callee between from and to: the one
// after its "jarl callee, lp"; 0 when there is none.
u32 CallReturnAddress(const ElfImage& image, u32 from, u32 to, u32 callee) {
  for (u32 a = from; a + 4 <= to; a += 2) {
    const u32 first = HalfAt(image, a), second = HalfAt(image, a + 2);
    if ((first & 0xFFC0) != 0xFF80 || (second & 1)) continue;  // jarl disp22, lp
    u32 displacement = (first & 0x3F) << 16 | second;
    if (displacement & 0x200000) displacement |= 0xFFC00000u;
    if (a + displacement == callee) return a + 4;
  }
  return 0;
}
}  // namespace

std::string FixtureElf() { return std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/entrychain/chain_v850_O2.elf"; }
std::string FixtureSource() { return std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/entrychain/chain.c"; }

Expression EntryValueOf(u32 reg) { return {OpGnuEntryValue, 1, static_cast<u8>(OpReg6 - 6 + reg)}; }

Expression EntryValues(u32 count) {
  Expression e = EntryValueOf(6);
  for (u32 i = 1; i < count; ++i) {
    const Expression next = EntryValueOf(6);
    e.insert(e.end(), next.begin(), next.end());
    e.push_back(OpAnd);
  }
  return e;
}

Expression AsValue(Expression e) {
  e.push_back(OpStackValue);
  return e;
}

ChainDescription HandedOn() {
  ChainDescription d;
  for (int k = 0; k < kLevels; ++k) {
    d.location[k] = AsValue(EntryValueOf(6));
    d.argument[k] = EntryValueOf(6);
  }
  d.argument[0] = {OpLit21};
  return d;
}

std::vector<u8> ChainProgram(const ChainDescription& description) {
  // The fixture, read once (the fuzz target writes a program per input).
  static const std::vector<u8> kFixture = [] {
    std::ifstream in(FixtureElf(), std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  static ElfImage image;
  static const bool parsed = [] {
    std::string error;
    return image.Parse(kFixture, &error);
  }();
  if (!parsed) return {};
  // Each function from its symbol to the next symbol of the program.
  u32 start[kLevels + 1], end[kLevels + 1];
  for (int f = 0; f <= kLevels; ++f) {
    if (!image.FindSymbol(std::string("_") + kFunctions[f], &start[f])) return {};
    end[f] = 0xFFFFFFFFu;
    for (const auto& symbol : image.symbols)
      if (symbol.second > start[f] && symbol.second < end[f]) end[f] = symbol.second;
  }
  u32 low = start[0], high = end[0];
  for (int f = 1; f <= kLevels; ++f) {
    if (start[f] < low) low = start[f];
    if (end[f] > high) high = end[f];
  }

  std::vector<u8> info = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 4};
  info.push_back(AbUnit);
  PutText(info, "chain.c");
  Put32(info, low);
  Put32(info, high);
  const u32 intOffset = static_cast<u32>(info.size());
  info.push_back(AbInt);
  PutText(info, "int");
  Put(info, {5, 4});
  u32 entryOf[kLevels + 1];
  for (int f = 0; f <= kLevels; ++f) {
    entryOf[f] = static_cast<u32>(info.size());
    info.push_back(AbFunction);
    PutText(info, kFunctions[f]);
    info.push_back(1);
    Put32(info, start[f]);
    Put32(info, end[f]);
    Put32(info, intOffset);
    const int level = kLevels - f;  // 6 for Level6, 0 for main
    if (level > 0) {
      info.push_back(AbParameter);
      PutText(info, "x");
      Put32(info, intOffset);
      PutBlock(info, description.location[level - 1]);
    }
    if (f > 0) {  // its call of the function before it
      const u32 returnAddress = CallReturnAddress(image, start[f], end[f], start[f - 1]);
      if (returnAddress == 0) return {};
      info.push_back(AbCallSite);
      Put32(info, returnAddress);
      Put32(info, entryOf[f - 1]);
      info.push_back(AbArgument);
      PutBlock(info, {OpReg6});
      PutBlock(info, description.argument[level]);
      info.push_back(0);
    }
    info.push_back(0);
  }
  info.push_back(0);
  const u32 length = static_cast<u32>(info.size()) - 4;
  for (int i = 0; i < 4; ++i) info[static_cast<size_t>(i)] = static_cast<u8>(length >> (8 * i));
  return formats::RewrittenElf(kFixture, {{".debug_info", 1, info}, {".debug_abbrev", 1, Abbreviations()}});
}

bool WriteChainProgram(const ChainDescription& description, const std::string& path) {
  const std::vector<u8> program = ChainProgram(description);
  if (program.empty()) return false;
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
  return file.good();
}

}  // namespace entrychain
