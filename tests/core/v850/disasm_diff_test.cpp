// Differential check of the disassembler against GNU binutils' objdump.
// tests/disasm_diff/make_fixture.sh disassembled a sample of encodings (every
// opcode row with sampled operand fields, and random halfwords) with
// v850-elf-objdump for -m v850 and -m v850e and rewrote binutils' syntax into
// ours; the fixture is committed so this test needs no cross tools. Each
// encoding is disassembled here for the same build; every difference must
// fall into one of the documented classes below, or the test fails listing
// the encodings.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/target/cpu_features.h"
#include "core/v850/decode_state.h"
#include "core/v850/disasm_symbols.h"
#include "core/v850/disassembler.h"

namespace {

struct Encoding {
  u8 build = 0;
  u32 address = 0;
  u16 halfwords[4] = {0, 0, 0, 0};
  int theirLength = 0;
  std::string theirs;  // binutils' text in our syntax, "????" when it refuses
  std::string raw;     // binutils' own text
  std::string ours;    // our text, TAB as a space
  int ourLength = 0;
};

// Mnemonic and operands of a "MNEMONIC op,op" text.
std::string MnemonicOf(const std::string& text) { return text.substr(0, text.find(' ')); }
std::vector<std::string> OperandsOf(const std::string& text) {
  std::vector<std::string> out;
  const size_t space = text.find(' ');
  if (space == std::string::npos) return out;
  size_t start = space + 1;
  for (;;) {
    const size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

bool IsOneOf(const std::string& word, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    if (word == w) return true;
  }
  return false;
}

// Both texts name the same instruction form: mnemonics equal and every
// operand equal except those `same` says are equivalent.
bool SameExceptOperands(const Encoding& e,
                        const std::function<bool(const std::string&, const std::string&)>& same) {
  if (MnemonicOf(e.ours) != MnemonicOf(e.theirs)) return false;
  const std::vector<std::string> ours = OperandsOf(e.ours);
  const std::vector<std::string> theirs = OperandsOf(e.theirs);
  if (ours.size() != theirs.size()) return false;
  for (size_t i = 0; i < ours.size(); ++i) {
    if (ours[i] != theirs[i] && !same(ours[i], theirs[i])) return false;
  }
  return true;
}

// "-X" of ours and binutils' unsigned value of the same `bits`-bit number.
bool SameValueSignedAndUnsigned(const std::string& ours, const std::string& theirs, int bits) {
  if (ours.empty() || ours[0] != '-') return false;
  const unsigned long long magnitude = std::stoull(ours.substr(1), nullptr, 16);
  const unsigned long long value = std::stoull(theirs, nullptr, 16);
  return magnitude != 0 && value == (1ull << bits) - magnitude;
}

unsigned Reg1Of(const Encoding& e) { return e.halfwords[0] & 0x1F; }
unsigned Reg2Of(const Encoding& e) { return (e.halfwords[0] >> 11) & 0x1F; }

struct KnownDifference {
  const char* name;
  std::function<bool(const Encoding&)> explains;
};

// The documented differences between our disassembler and binutils 2.40,
// one line each on why. Keep it small: a new class needs a reason.
const std::vector<KnownDifference>& KnownDifferences() {
  static const std::vector<KnownDifference> kTable = {
      // Our table lists BC, BZ, BNC, BNZ before BL, BE, BNL, BNE (same codes); binutils shows the latter.
      {"branch alias",
       [](const Encoding& e) {
         static const std::map<std::string, std::string> kAlias = {
             {"BC", "BL"}, {"BZ", "BE"}, {"BNC", "BNL"}, {"BNZ", "BNE"}};
         auto it = kAlias.find(MnemonicOf(e.ours));
         return it != kAlias.end() && it->second == MnemonicOf(e.theirs) &&
                OperandsOf(e.ours) == OperandsOf(e.theirs) && e.ourLength == e.theirLength;
       }},
      // Ours shows MOVHI's upper halfword unsigned like ORI's; binutils shows it signed.
      {"MOVHI immediate sign",
       [](const Encoding& e) {
         return MnemonicOf(e.ours) == "MOVHI" &&
                SameExceptOperands(e, [](const std::string& o, const std::string& t) {
                  return SameValueSignedAndUnsigned(t, o, 16);
                });
       }},
      // Ours prints the 32-bit immediates of MOV and PREPARE signed like every value; binutils unsigned.
      {"32-bit immediate sign",
       [](const Encoding& e) {
         return IsOneOf(MnemonicOf(e.ours), {"MOV", "PREPARE"}) && e.ourLength >= 3 &&
                SameExceptOperands(e, [](const std::string& o, const std::string& t) {
                  return SameValueSignedAndUnsigned(o, t, 32);
                });
       }},
      // binutils also names the registers later variants put at the same numbers (EIPC/VIP/MPM, BSEL); ours only the V850/V850E ones.
      {"system register name",
       [](const Encoding& e) {
         return IsOneOf(MnemonicOf(e.ours), {"LDSR", "STSR"}) &&
                SameExceptOperands(e, [](const std::string& o, const std::string& t) {
                  return o.empty() || t.rfind(o + "/", 0) == 0;
                });
       }},
      // DISPOSE with reg1 = 0 returns nowhere: ours leaves the register out, binutils writes r0.
      {"DISPOSE without jump register",
       [](const Encoding& e) {
         return MnemonicOf(e.ours) == "DISPOSE" && (e.halfwords[1] & 0x1F) == 0 &&
                e.theirs == e.ours + ",r0";
       }},
      // Encodings with r0 in a field that later variants reuse: binutils refuses them, our tables decode the base
      // form (MOVEA into r0: the V850E's 48-bit MOV on both builds).
      {"r0 form binutils reserves",
       [](const Encoding& e) {
         if (e.theirs != "????") return false;
         const std::string m = MnemonicOf(e.ours);
         if (IsOneOf(m, {"MOV", "MOVEA", "MOVHI", "MULH", "MULHI", "DIVH", "SATADD", "SATSUB",
                         "SATSUBR", "SATSUBI"}) && Reg2Of(e) == 0)
           return true;
         return IsOneOf(m, {"DIVH", "SWITCH"}) && Reg1Of(e) == 0;
       }},
      // Bit 0 of JR/JARL's displacement is always 0 and our table ignores it; binutils refuses the odd form.
      {"JR/JARL odd second halfword",
       [](const Encoding& e) {
         return e.theirs == "????" && IsOneOf(MnemonicOf(e.ours), {"JR", "JARL"}) &&
                (e.halfwords[1] & 1) != 0;
       }},
      // Our LDSR/STSR rows compare all of the second halfword; binutils ignores its reserved bits 11-15.
      {"LDSR/STSR reserved bits",
       [](const Encoding& e) {
         const unsigned low = e.halfwords[1] & 0x07FF;
         return e.ours == "????" && ((MnemonicOf(e.theirs) == "LDSR" && low == 0x0020) ||
                                     (MnemonicOf(e.theirs) == "STSR" && low == 0x0040));
       }},
      // binutils' -m v850e also decodes the V850E2 divides; our V850E table has no such rows.
      {"V850E2 divide",
       [](const Encoding& e) {
         return e.build == 0xC0 && e.ours == "????" &&
                IsOneOf(MnemonicOf(e.theirs),
                        {"DIVN", "DIVHN", "DIVUN", "DIVHUN", "SDIVN", "SDIVHN", "SDIVUN", "SDIVHUN"});
       }},
  };
  return kTable;
}

std::vector<Encoding> ReadFixture() {
  std::vector<Encoding> out;
  std::ifstream in(KESTRAM_SOURCE_DIR "/tests/disasm_diff/disasm_fixture.tsv");
  if (!in) ADD_FAILURE() << "cannot read tests/disasm_diff/disasm_fixture.tsv";
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    if (fields.size() != 6) {
      ADD_FAILURE() << "bad fixture line: " << line;
      continue;
    }
    Encoding e;
    e.build = static_cast<u8>(std::stoul(fields[0], nullptr, 16));
    e.address = static_cast<u32>(std::stoul(fields[1], nullptr, 16));
    std::istringstream words(fields[2]);
    for (u16& h : e.halfwords) {
      unsigned value = 0;
      words >> std::hex >> value;
      h = static_cast<u16>(value);
    }
    e.theirLength = std::stoi(fields[3]);
    e.theirs = fields[4];
    e.raw = fields[5];
    out.push_back(e);
  }
  return out;
}

bool NoLookup(u32, unsigned, char*, size_t) { return false; }
bool NoGpLookup(u32, i32, char*, size_t) { return false; }
bool NoCodeLookup(u32, u32, char*, size_t) { return false; }
bool NoCalltLookup(unsigned, u32*) { return false; }

void DisassembleOurs(Encoding& e) {
  CpuFeatureFlags = e.build;
  DecodeState = DecodeStateRecord{};
  DecodeState.first = e.halfwords[0];
  DecodeState.second = e.halfwords[1];
  DecodeState.extra[0] = e.halfwords[2];
  DecodeState.extra[1] = e.halfwords[3];
  char text[kDisassemblyTextSize];
  e.ourLength = DisassembleInstruction(e.address, text);
  e.ours = text;
  const size_t tab = e.ours.find('\t');
  if (tab != std::string::npos) e.ours[tab] = ' ';
}

bool Agrees(const Encoding& e) {
  if (e.ours != e.theirs) return false;
  return e.ours == "????" || e.ourLength == e.theirLength;
}

// Name of the known difference that explains a disagreement, or nullptr.
const char* ClassifyDifference(const Encoding& e) {
  for (const KnownDifference& k : KnownDifferences()) {
    if (k.explains(e)) return k.name;
  }
  return nullptr;
}

std::string Describe(const Encoding& e) {
  char head[64];
  std::snprintf(head, sizeof head, "%02X %08X %04X %04X %04X %04X", e.build, e.address, e.halfwords[0],
                e.halfwords[1], e.halfwords[2], e.halfwords[3]);
  std::ostringstream out;
  out << head << "  ours [" << e.ours << "] length " << e.ourLength << "  binutils [" << e.theirs
      << "] length " << e.theirLength << "  (" << e.raw << ")";
  return out.str();
}

TEST(DisassemblerDifferential, EveryDifferenceFromBinutilsIsADocumentedOne) {
  const u8 savedFlags = CpuFeatureFlags;
  const DisasmSymbolLookups savedLookups = DisasmLookups;
  DisasmLookups = {NoLookup, NoGpLookup, NoCodeLookup, NoCalltLookup};

  std::vector<Encoding> encodings = ReadFixture();
  std::map<u8, int> compared;
  std::map<u8, int> agreed;
  std::map<std::string, int> perClass;
  std::vector<const Encoding*> unexplained;
  for (Encoding& e : encodings) {
    DisassembleOurs(e);
    ++compared[e.build];
    if (Agrees(e)) {
      ++agreed[e.build];
    } else if (const char* name = ClassifyDifference(e)) {
      ++perClass[name];
    } else {
      unexplained.push_back(&e);
    }
  }
  CpuFeatureFlags = savedFlags;
  DisasmLookups = savedLookups;

  // The sample covers both builds with thousands of encodings each.
  EXPECT_GE(compared[0x80], 5000);
  EXPECT_GE(compared[0xC0], 5000);
  for (u8 build : {0x80, 0xC0}) {
    std::printf("  build %02X: %d encodings, %d agree with binutils\n", build, compared[build], agreed[build]);
  }
  for (const auto& [name, count] : perClass) std::printf("  known difference %-30s %5d\n", name.c_str(), count);
  // A class that explains nothing any more is stale: remove it.
  for (const KnownDifference& k : KnownDifferences()) {
    EXPECT_GT(perClass[k.name], 0) << "known difference \"" << k.name << "\" no longer occurs";
  }

  std::string list;
  constexpr size_t kListed = 100;
  for (size_t i = 0; i < unexplained.size() && i < kListed; ++i) list += Describe(*unexplained[i]) + "\n";
  if (unexplained.size() > kListed) list += "...\n";
  EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " unexplained differences:\n" << list;
}

// The classes explain only what they describe: near misses stay unexplained.
TEST(DisassemblerDifferential, KnownDifferencesDoNotOverreach) {
  struct Case {
    u8 build;
    u16 first, second;
    const char* ours;
    const char* theirs;
    const char* expected;  // class name, or nullptr
  };
  const Case cases[] = {
      {0x80, 0x0581, 0, "BC 10", "BL 10", "branch alias"},
      {0x80, 0x0581, 0, "BC 10", "BL 12", nullptr},        // other target
      {0x80, 0x0581, 0, "BC 10", "BNL 10", nullptr},       // other condition
      {0x80, 0x1641, 0xFFFF, "MOVHI FFFF,r1,r2", "MOVHI -1,r1,r2", "MOVHI immediate sign"},
      {0x80, 0x1641, 0xFFFF, "MOVHI FFFF,r1,r2", "MOVHI -2,r1,r2", nullptr},
      {0x80, 0x17E1, 0x0020, "LDSR r1,EIPC", "LDSR r1,EIPC/VIP/MPM", "system register name"},
      {0x80, 0x17E1, 0x0020, "LDSR r1,EIPC", "LDSR r1,EIPSW/MPC", nullptr},
      {0x80, 0x17E1, 0x0020, "LDSR r1,EIPC", "LDSR r2,EIPC/VIP/MPM", nullptr},
      {0x80, 0x0201, 0, "MOV 1,r0", "????", "r0 form binutils reserves"},
      {0x80, 0x0A01, 0, "MOV 1,r1", "????", nullptr},     // reg2 is not r0
      {0x80, 0x0780, 0x0011, "JR 10", "????", "JR/JARL odd second halfword"},
      {0x80, 0x0780, 0x0010, "JR 10", "????", nullptr},
      {0x80, 0x0300, 0, "????", "SLD.B 0[r30],r0", nullptr},  // we show short loads into r0 too
      {0x80, 0x0B00, 0, "????", "SLD.B 0[r30],r1", nullptr},
      {0xC0, 0x0640, 0x0000, "DISPOSE 0,0", "DISPOSE 0,0,r0", "DISPOSE without jump register"},
      {0xC0, 0x0640, 0x0001, "DISPOSE 0,0,r1", "DISPOSE 0,0,r0", nullptr},
      {0x80, 0x0FE0, 0x0800, "????", "DIVN 0,r0,r0,r0", nullptr},  // only for the V850E build
  };
  for (const Case& c : cases) {
    Encoding e;
    e.build = c.build;
    e.halfwords[0] = c.first;
    e.halfwords[1] = c.second;
    e.ours = c.ours;
    e.theirs = c.theirs;
    e.ourLength = e.theirLength = 2;
    const char* name = ClassifyDifference(e);
    EXPECT_STREQ(name, c.expected) << c.ours << " vs " << c.theirs;
  }
}

}  // namespace
