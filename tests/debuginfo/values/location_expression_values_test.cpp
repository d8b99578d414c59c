// Location expressions GCC does not write, in a unit made here and loaded
// with "L": an expression of several operations is read whole (an address
// plus an offset, a constant address, pieces at such addresses), never cut
// to its last operation; pieces that describe fewer bytes than the variable
// leave the others without a value (a number then has none, a structure
// shows the members described and "???" for the others); a structure of
// any size up to its own is put together from its pieces, each member
// whose bytes are all known shown.
//
// The function f (nops from 0x1000) is stopped at 0x1008 with the stack
// pointer at 0xFFE000, which holds 322 at +4; r6 = 0x11223344,
// r7 = 0x55667788; the bytes 1 to 8 stand at mem = 0xFF8100.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/program/load_driver.h"
#include "core/runtime/parse.h"
#include "core/runtime/startup_options.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/debug_info_store.h"
#include "tests/support/elf_builder.h"
#include "tests/support/emulator_test_support.h"

namespace {

using elfbuild::Bytes;

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\n";
constexpr u32 kCode = 0x1000;
constexpr u32 kPc = 0x1008;
constexpr u32 kStack = 0xFFE000;
constexpr u32 kMem = 0xFF8100;

// DWARF operations of the expressions below.
constexpr u8 kAddr = 0x03, kConst4u = 0x0C, kPlusUconst = 0x23, kFbreg = 0x91, kPiece = 0x93, kStackValue = 0x9F;
constexpr u8 kBitPiece = 0x9D, kImplicitValue = 0x9E;
constexpr u8 Reg(int n) { return static_cast<u8>(0x50 + n); }
// DW_OP_addr mem
const Bytes kAtMem = {kAddr, kMem & 0xFF, kMem >> 8 & 0xFF, kMem >> 16 & 0xFF, 0};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Abbreviations: 1 compile_unit (name, low_pc, high_pc), 2 subprogram
// (name, low_pc, high_pc, frame_base), 3 variable (name, type, location),
// 4 base_type (name, encoding, byte_size), 5 structure_type (name,
// byte_size), 6 member (name, type, data_member_location).
const Bytes kAbbrev = {1, 0x11, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0, 0,
                       2, 0x2E, 1, 0x03, 0x08, 0x11, 0x01, 0x12, 0x01, 0x40, 0x0A, 0, 0,
                       3, 0x34, 0, 0x03, 0x08, 0x49, 0x13, 0x02, 0x0A, 0, 0,
                       4, 0x24, 0, 0x03, 0x08, 0x3E, 0x0B, 0x0B, 0x0B, 0, 0,
                       5, 0x13, 1, 0x03, 0x08, 0x0B, 0x0B, 0, 0,
                       6, 0x0D, 0, 0x03, 0x08, 0x49, 0x13, 0x38, 0x0A, 0, 0,
                       0};

enum TypeName { Int, LongLong, Two, Five };
struct Variable {
  const char* name;
  TypeName type;
  Bytes location;
};

// The unit: the types, a file-scope static, and f with its variables.
Bytes Info(const std::vector<Variable>& unitLevel, const std::vector<Variable>& locals) {
  Bytes e;
  auto text = [&](const std::string& s) {
    e.insert(e.end(), s.begin(), s.end());
    e.push_back(0);
  };
  auto word = [&](u32 v) {
    for (int i = 0; i < 4; ++i) e.push_back(static_cast<u8>(v >> (8 * i)));
  };
  auto offset = [&] { return 11 + static_cast<u32>(e.size()); };  // behind the unit's header
  e.push_back(1);
  text("loc.c");
  word(kCode);
  word(kCode + 0x40);
  u32 types[4];
  types[Int] = offset();
  e.push_back(4);
  text("int");
  e.insert(e.end(), {5, 4});
  types[LongLong] = offset();
  e.push_back(4);
  text("long long");
  e.insert(e.end(), {5, 8});
  types[Two] = offset();
  e.push_back(5);
  text("two");
  e.push_back(8);
  for (const char* member : {"a", "b"}) {
    e.push_back(6);
    text(member);
    word(types[Int]);
    e.insert(e.end(), {2, kPlusUconst, static_cast<u8>(*member == 'a' ? 0 : 4)});
  }
  e.push_back(0);
  types[Five] = offset();  // five ints, 20 bytes
  e.push_back(5);
  text("five");
  e.push_back(20);
  for (const char* member : {"a", "b", "c", "d", "e"}) {
    e.push_back(6);
    text(member);
    word(types[Int]);
    e.insert(e.end(), {2, kPlusUconst, static_cast<u8>((*member - 'a') * 4)});
  }
  e.push_back(0);
  auto variables = [&](const std::vector<Variable>& list) {
    for (const Variable& v : list) {
      e.push_back(3);
      text(v.name);
      word(types[v.type]);
      e.push_back(static_cast<u8>(v.location.size()));
      e.insert(e.end(), v.location.begin(), v.location.end());
    }
  };
  variables(unitLevel);
  e.push_back(2);
  text("f");
  word(kCode);
  word(kCode + 0x40);
  e.insert(e.end(), {2, 0x73, 0});  // frame base: DW_OP_breg3 0
  variables(locals);
  e.insert(e.end(), {0, 0});
  // The unit's header: its length, version 2, abbreviations at 0, 4-byte
  // addresses.
  e.insert(e.begin(), {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 4});
  elfbuild::Put(e, 0, static_cast<u32>(e.size()) - 4);
  return e;
}

class LocationExpressionValues : public emutest::EmulatorCore {
 protected:
  void SetUp() override { ASSERT_TRUE(StartCore(kConfig)); }
  void TearDown() override {
    ObjectKind = 16;
    DisplayRadix = 16;
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
  // Loads the unit with "L" and stops f at kPc with the registers and
  // memory above.
  void Load(const std::vector<Variable>& unitLevel, const std::vector<Variable>& locals) {
    const Bytes elf = elfbuild::BuildElf({{".text", 1, 6, kCode, Bytes(0x40, 0)},
                                          {".debug_abbrev", 1, 0, 0, kAbbrev},
                                          {".debug_info", 1, 0, 0, Info(unitLevel, locals)}},
                                         {{"_f", kCode, 0x12, 1}, {"_etext", kCode + 0x40, 0x10, 1}}, {});
    std::ofstream(directory_ + "/loc.elf", std::ios::binary)
        .write(reinterpret_cast<const char*>(elf.data()), static_cast<std::streamsize>(elf.size()));
    ObjectKind = 1;  // "-XC"
    Command("L loc.elf");
    ASSERT_EQ(0u, LoadResult);
    driver.RunInCore([] {
      const u8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
      WriteTargetBlock(bytes, kMem, sizeof bytes);
      const u8 slot[4] = {0x42, 0x01, 0, 0};  // 322
      WriteTargetBlock(slot, kStack + 4, sizeof slot);
      RegisterFile.r[3] = kStack;
      RegisterFile.r[6] = 0x11223344;
      RegisterFile.r[7] = 0x55667788;
      ProgramCounter = kPc;
      WriteBackRegisters();
    });
    DisplayRadix = 10;
  }
  std::string Show(const std::string& expression) {
    std::string out = Command("? " + expression);
    while (!out.empty() && out.front() == '\n') out.erase(0, 1);
    return out;
  }
  u32 Word(u32 address) {
    u8 b[4] = {};
    driver.RunInCore([&] { ReadTargetBlock(b, address, 4); });
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<u32>(b[3]) << 24;
  }
};

// The place of the whole expression: an address plus an offset (also at
// file scope), a constant address, pieces at such addresses; a base
// register plus an offset as before.
TEST_F(LocationExpressionValues, AnExpressionOfSeveralOperationsIsReadWhole) {
  const Bytes plusFour = Join({kAtMem, {kPlusUconst, 4}});
  Load({{"filed", Int, plusFour}},
       {{"sum", Int, plusFour},
        {"at", Int, {kConst4u, kMem & 0xFF, kMem >> 8 & 0xFF, kMem >> 16 & 0xFF, 0}},
        {"split", Int, Join({kAtMem, {kPlusUconst, 2, kPiece, 2}, kAtMem, {kPiece, 2}})},
        {"slot", Int, {kFbreg, 4}}});
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"sum", "(int ) 134678021 (0x8070605)"},
      {"&sum", "(int *) *00FF8104"},
      {"filed", "(int ) 134678021 (0x8070605)"},
      {"at", "(int ) 67305985 (0x4030201)"},
      {"split", "(int ) 33620995 (0x2010403)"},  // bytes 3 4, then 1 2
      {"slot", "(int ) 322 (0x142)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Show(c.expression)) << c.expression;
  // The computed address is the place an assignment writes.
  Command("VAL sum = 7");
  EXPECT_EQ(7u, Word(kMem + 4));
  EXPECT_EQ(322u, Word(kStack + 4));
}

// Bytes no piece describes have no value: a number with such bytes has
// none, a structure shows the members the pieces describe.
TEST_F(LocationExpressionValues, BytesNoPieceDescribesHaveNoValue) {
  Load({}, {{"low", LongLong, {Reg(6), kPiece, 4}},
            {"near", LongLong, Join({kAtMem, {kPiece, 4}})},
            {"three", Int, {kConst4u, 1, 2, 3, 4, kStackValue, kPiece, 3}},
            {"halves", LongLong, {Reg(6), kPiece, 2, Reg(7), kPiece, 2}},
            {"pair", Two, {Reg(6), kPiece, 4}},
            {"whole", Int, {Reg(6), kPiece, 4}}});
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"low", "(long long ) ???"},
      {"near", "(long long ) ???"},
      {"three", "(int ) ???"},
      {"halves", "(long long ) ???"},
      {"pair", "(struct two ) {a=287454020,b=???}"},
      {"pair.a", "(int ) 287454020 (0x11223344)"},
      {"pair.b", "(int ) ???"},
      {"whole", "(int ) 287454020 (0x11223344)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Show(c.expression)) << c.expression;
}

// A piece list of any length up to the structure's size is put together:
// pieces in registers, memory, a computed or implicit value, empty ones
// (optimised out), bit pieces; each member whose bytes all are known shows,
// the others "???". Bytes beyond a place (a register pair, an implicit
// value) are not known; bytes beyond the type are left out. A list longer
// than the debugger holds, or one that is malformed, has no value at all,
// and a memory piece outside the memory map is not read.
TEST_F(LocationExpressionValues, APieceListOfAnyLengthShowsTheMembersItKnows) {
  const Bytes atEnd = {kAddr, 0xFC, 0xFF, 0xFF, 0};  // 4 bytes before the map's end
  Load({}, {{"regs", Five, {Reg(6), kPiece, 4, kPiece, 8, Reg(7), kPiece, 4, kPiece, 4}},
            {"mixed", Five, Join({kAtMem, {kPiece, 8, Reg(6), kPiece, 4, kConst4u, 9, 0, 0, 0, kStackValue, kPiece, 4},
                                  {kImplicitValue, 4, 0xFE, 0xFF, 0xFF, 0xFF, kPiece, 4}})},
            {"gap", Five, Join({{kPiece, 16}, kAtMem, {kPiece, 4}})},
            {"wide", Five, Join({kAtMem, {kPiece, 32}})},
            {"pairs", Five, {Reg(6), kPiece, 12, kPiece, 8}},
            {"short", Five, {kImplicitValue, 2, 0x34, 0x12, kPiece, 4, Reg(7), kPiece, 4}},
            {"bits", Five, {Reg(6), kBitPiece, 4, 0, kBitPiece, 28, 0, Reg(7), kPiece, 4}},
            {"first", Int, {Reg(6), kPiece, 8, kPiece, 12}},
            {"pair", Two, {Reg(6), kPiece, 12}},
            {"none", Five, {kPiece, 8, kPiece, 12}},
            {"long", Five, {Reg(6), kPiece, 4, kPiece, 0x80, 0x02}},
            {"longer", Five, {kPiece, 0xFC, 0x01, Reg(6), kPiece, 4, kPiece, 8}},
            {"trailing", Five, {Reg(6), kPiece, 4, Reg(7)}},
            {"empty", Five, {Reg(6), kPiece, 0}},
            {"unstacked", Five, {kStackValue, kPiece, 4, Reg(6), kPiece, 4}},
            {"outside", Five, Join({{Reg(6), kPiece, 4}, atEnd, {kPiece, 8}})}});
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"regs", "(struct five ) {a=287454020,b=???,c=???,d=1432778632,e=???}"},
      {"regs.a", "(int ) 287454020 (0x11223344)"},
      {"regs.c", "(int ) ???"},
      {"regs.d - regs.a", "(int ) 1145324612 (0x44444444)"},
      {"mixed", "(struct five ) {a=67305985,b=134678021,c=287454020,d=9,e=-2}"},
      {"gap", "(struct five ) {a=???,b=???,c=???,d=???,e=67305985}"},
      {"wide", "(struct five ) {a=67305985,b=134678021,c=0,d=0,e=0}"},
      {"pairs", "(struct five ) {a=287454020,b=1432778632,c=???,d=???,e=???}"},
      {"short", "(struct five ) {a=???,b=1432778632,c=???,d=???,e=???}"},
      {"bits", "(struct five ) {a=???,b=1432778632,c=???,d=???,e=???}"},
      {"first", "(int ) 287454020 (0x11223344)"},
      {"pair", "(struct two ) {a=287454020,b=1432778632}"},
      {"none", "(struct five ) ???"},
      {"long", "(struct five ) ???"},
      {"longer", "(struct five ) ???"},
      {"trailing", "(struct five ) ???"},
      {"empty", "(struct five ) ???"},
      {"unstacked", "(struct five ) ???"},
      {"outside", "(struct five ) ???"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Show(c.expression)) << c.expression;
  // Nothing of it is written: its members have no place.
  for (const char* command : {"VAL regs.a = 1", "VAL mixed.b = 2"}) Command(command);
  EXPECT_EQ(0x11223344u, RegisterFile.r[6]);
  EXPECT_EQ(0x08070605u, Word(kMem + 4));
  EXPECT_EQ("(struct five ) {a=287454020,b=???,c=???,d=1432778632,e=???}", Show("regs"));
}

}  // namespace
