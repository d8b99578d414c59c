// The optimised programs beside GDB 13.1: GCC's -Os and -O2 location
// expressions with DWARF 3 and GNU operations load, and the values they
// compute (constants, a register or the frame base plus an offset, 64-bit
// values put together from bytes in memory, a parameter's value at the
// function's entry taken from the caller's call) show as GDB shows them.
//
// GDB's answers were taken with the shared GDB on the same files:
//   v850-elf-gdb -batch -ex "target sim $GNU_SIM_MEMORY" (tests/fixtures/gnu_sim_memory.sh)
//     -ex load -ex 'break *ADDRESS' -ex 'ignore 1 PASS-1' -ex run
//     -ex 'info args' -ex 'info locals' FILE.elf
// GDB prints <optimized out> where "?" shows "???".
#include <gtest/gtest.h>

#include <string>

#include "tests/support/folder_program.h"
#include "tests/support/optimised_program.h"

namespace {

using optimised::OptimisedProgram;

// Built without -gstrict-dwarf (and with -gdwarf-4) the programs' location
// expressions hold DW_OP_stack_value, DW_OP_implicit_value, typed GNU
// operations, DW_OP_GNU_entry_value and DW_OP_call_frame_cfa: each load is
// complete, and says only that it stepped over libgcc's DWARF 5 units.
TEST_F(OptimisedProgram, ProgramsWithLaterLocationOperationsLoadComplete) {
  for (const char* elf :
       {"bump_v850e_O2.elf", "pack_v850e_Os.elf", "pack_v850e_O2_dwarf4.elf", "pack_v850_Os.elf"}) {
    const std::string out = Load(elf);
    EXPECT_NE(std::string::npos, out.find("Complete")) << elf << ": " << out;
    EXPECT_EQ(0u, LoadResult) << elf;
    EXPECT_EQ(std::string::npos, out.find("フォーマットが不正")) << elf << ": " << out;
    EXPECT_EQ(std::string::npos, out.find("再ビルド")) << elf << ": " << out;
  }
}

// bump inlined into main (-O2): p is DW_OP_addr counter; DW_OP_stack_value
// and k the constant 3. GDB at main+6: p = 0xff8000 <counter>, *p = 0,
// k = 3. The computed pointer has no place: it cannot be assigned.
TEST_F(OptimisedProgram, AComputedPointerAndAConstantShowTheirValues) {
  Load("bump_v850e_O2.elf");
  ASSERT_EQ(0u, LoadResult);
  RunToPass(Symbol("_main") + 6, 1);
  EXPECT_EQ("(int *) *00FF8000", Show("p"));
  EXPECT_EQ("(int ) 0 (0x0)", Show("*p"));
  EXPECT_EQ("(int ) 3 (0x3)", Show("k"));
  EXPECT_EQ("(int ) 3 (0x3)", Show("*p + k"));
  Command("VAL p=0");
  EXPECT_EQ("(int *) *00FF8000", Show("p"));
}

struct Stop {
  const char* elf;
  const char* function;
  u32 offset;
  u32 pass;
  const char* expression;
  const char* shown;  // what "?" shows first (a pointer's text may follow)
};

// GDB's values at stops of the programs, where a location expression
// computes them. v850-elf-gdb's "info locals" / "info args" there:
//   pack_v850_Os siphash+0x2fc: i = 2, m = 14957145334409766020,
//     k = k@entry = 0x6c14 <key>, kk = 0x6c14 <key>, in = 0xff801c <packed>,
//     inlen = <optimized out>, left = 6, end = 0xff8064 <packed+72>
//   pack_v850_Os siphash+0x51c: b = 14121667881716304292, v1 = <optimized out>,
//     m = <optimized out>, kk = 0x6c14 <key>, in = 0xff801c <packed>
//   pack_v850_Os buffer_write+0x24 (5th): ctx = <optimized out>,
//     data = 0xffef7f, count = 1, b = 0xff801c <packed>
//   pack_v850e_O2_dwarf4 siphash+0x2f0: m = 14957145334409766020,
//     v0 = 1027361808878273469, v1 = <optimized out>, left = 6,
//     end = 0xff8064 <packed+72>, kk = 0x7424 <key>, k = 0x7424 <key>,
//     in = 0xff801c <packed>
//   pack_v850e_O2_dwarf4 siphash+0x47e: b = 14121667881716304292, left = 6,
//     ni = <optimized out>, kk = 0x7424 <key>, in = 0xff801c <packed>
//   pack_v850e_O2_dwarf4 main+0x33c, pack_v850e_Os main+0x17e:
//     last = 0.10000000000000001, the double in a register pair
const Stop kStops[] = {
    {"pack_v850_Os.elf", "siphash", 0x2FC, 1, "i", "(int ) 2 (0x2)"},
    {"pack_v850_Os.elf", "siphash", 0x2FC, 1, "m", "(unsigned long long ) 14957145334409766020 (0xcf92746f6f62a484)"},
    {"pack_v850_Os.elf", "siphash", 0x2FC, 1, "k", "(void *) *00006C14"},
    {"pack_v850_Os.elf", "siphash", 0x2FC, 1, "kk", "(uchar *) *00006C14"},
    {"pack_v850_Os.elf", "siphash", 0x2FC, 1, "in", "(void *) *00FF801C"},
    {"pack_v850_Os.elf", "siphash", 0x2FC, 1, "inlen", "(uint ) ???"},
    {"pack_v850_Os.elf", "siphash", 0x2FC, 1, "left", "(int ) 6 (0x6)"},
    {"pack_v850_Os.elf", "siphash", 0x2FC, 1, "end", "(uchar *) *00FF8064"},
    {"pack_v850_Os.elf", "siphash", 0x2FC, 1, "m >> 32", "(unsigned long long ) 3482481775 (0xcf92746f)"},
    {"pack_v850_Os.elf", "siphash", 0x51C, 1, "b", "(unsigned long long ) 14121667881716304292 (0xc3fa3e1e5dbe49a4)"},
    {"pack_v850_Os.elf", "siphash", 0x51C, 1, "v1", "(unsigned long long ) ???"},
    {"pack_v850_Os.elf", "siphash", 0x51C, 1, "m", "(unsigned long long ) ???"},
    {"pack_v850_Os.elf", "siphash", 0x51C, 1, "kk", "(uchar *) *00006C14"},
    {"pack_v850_Os.elf", "siphash", 0x51C, 1, "in", "(void *) *00FF801C"},
    {"pack_v850_Os.elf", "buffer_write", 0x24, 5, "ctx", "(struct cmp_ctx_s *) ???"},
    {"pack_v850_Os.elf", "buffer_write", 0x24, 5, "data", "(void *) *00FFEF7F"},
    {"pack_v850_Os.elf", "buffer_write", 0x24, 5, "count", "(uint ) 1 (0x1)"},
    {"pack_v850_Os.elf", "buffer_write", 0x24, 5, "b", "(buffer_t *) *00FF801C"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x2F0, 1, "m", "(unsigned long long ) 14957145334409766020 (0xcf92746f6f62a484)"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x2F0, 1, "v0", "(unsigned long long ) 1027361808878273469 (0xe41ec1f39fe03bd)"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x2F0, 1, "v1", "(unsigned long long ) ???"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x2F0, 1, "left", "(int ) 6 (0x6)"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x2F0, 1, "end", "(uchar *) *00FF8064"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x2F0, 1, "kk", "(uchar *) *00007424"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x2F0, 1, "k", "(void *) *00007424"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x2F0, 1, "in", "(void *) *00FF801C"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x47E, 1, "b", "(unsigned long long ) 14121667881716304292 (0xc3fa3e1e5dbe49a4)"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x47E, 1, "left", "(int ) 6 (0x6)"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x47E, 1, "ni", "(uchar *) ???"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x47E, 1, "kk", "(uchar *) *00007424"},
    {"pack_v850e_O2_dwarf4.elf", "siphash", 0x47E, 1, "in", "(void *) *00FF801C"},
    {"pack_v850e_O2_dwarf4.elf", "main", 0x33C, 1, "last", "(double ) 1.000000000000000e-001"},
    {"pack_v850e_Os.elf", "main", 0x17E, 1, "last", "(double ) 1.000000000000000e-001"},
};

TEST_F(OptimisedProgram, ComputedValuesAtTheStopsAgreeWithGdb) {
  std::string loaded, stoppedAt;
  for (const Stop& s : kStops) {
    const std::string at = std::string(s.function) + "+" + std::to_string(s.offset) + "#" + std::to_string(s.pass);
    if (loaded != s.elf) {
      Load(s.elf);
      ASSERT_EQ(0u, LoadResult) << s.elf;
      loaded = s.elf;
      stoppedAt.clear();
    }
    if (stoppedAt != at) {
      if (!stoppedAt.empty()) {  // the next stop starts from a fresh load
        Load(s.elf);
        ASSERT_EQ(0u, LoadResult) << s.elf;
      }
      RunToPass(Symbol(std::string("_") + s.function) + s.offset, s.pass);
      stoppedAt = at;
    }
    const std::string shown = Show(s.expression);
    EXPECT_EQ(0u, shown.find(s.shown)) << s.elf << " " << at << " " << s.expression << ": " << shown;
  }
}

// cmp_write_decimal's df is (double)f where f, a float, is in r10 just
// after the call that narrowed d: DW_OP_GNU_regval_type r10 <float>;
// DW_OP_GNU_convert <double>; DW_OP_stack_value, computed as C converts.
// GDB at the three builds' stop (pack_main passes 2.5, then 0.1):
// f = 2.5, df = 2.5; then f = 0.100000001, df = 0.10000000149011612; d is
// <optimized out> (the entry value of a double its caller's call does not
// give).
TEST_F(OptimisedProgram, AFloatWidenedToADoubleIsComputed) {
  const struct {
    const char* elf;
    u32 offset;
  } builds[] = {{"pack_v850e_Os.elf", 0x16}, {"pack_v850_Os.elf", 0x2A}, {"pack_v850e_O2_dwarf4.elf", 0x16}};
  for (const auto& b : builds) {
    Load(b.elf);
    ASSERT_EQ(0u, LoadResult) << b.elf;
    RunToPass(Symbol("_cmp_write_decimal") + b.offset, 1);
    EXPECT_EQ("(double ) 2.500000000000000e+000", Show("df")) << b.elf;
    EXPECT_EQ("(double ) ???", Show("d")) << b.elf;
    Load(b.elf);
    RunToPass(Symbol("_cmp_write_decimal") + b.offset, 2);
    EXPECT_EQ("(double ) 1.000000014901161e-001", Show("df")) << b.elf;
    EXPECT_EQ(0u, Show("f").find("(float ) 1.000000e-01")) << b.elf << ": " << Show("f");
  }
}

// read_type_size (-Os, V850) declares its four parameters with location
// lists and then three locals in frame slots: at its first instruction the
// locals are read where its frame keeps them (the stack pointer at the
// entry less 19, 18 and 16), not where the call left the first three
// arguments (r6 to r8). GDB after "break *read_type_size": u8temp = 153,
// u16temp = 39321, u32temp = 1069128089, &u8temp = 0xffef49.
TEST_F(OptimisedProgram, LocalsAtTheFirstInstructionAreNotTheArgumentsOfLocationLists) {
  Load("pack_v850_Os.elf");
  ASSERT_EQ(0u, LoadResult);
  RunToPass(Symbol("_read_type_size"), 1);
  EXPECT_EQ(0u, Show("u8temp").find("(uchar ) '\\x99' 153 (0x99)")) << Show("u8temp");
  EXPECT_EQ("(ushort ) 39321 (0x9999)", Show("u16temp"));
  EXPECT_EQ("(uint ) 1069128089 (0x3fb99999)", Show("u32temp"));
  EXPECT_EQ(0u, Show("&u8temp").find("(uchar *) *00FFEF49")) << Show("&u8temp");
  // the parameters are still what the call passed
  EXPECT_EQ("(struct cmp_ctx_s *) *00FFEFC8", Show("ctx"));
}

// main's cmp_object_t obj, inlined into main at -Os for the V850E, is
// passed to sum_object as DW_OP_fbreg -68; DW_OP_stack_value: its address
// counted from the stack pointer at main's entry (0xFFF000), as main's own
// code passes it ("addi 32, sp, r7" below its 100-byte frame). GDB shows
// 0xffef98 there: it takes the frame base from GCC's call-frame
// information, which leaves out the registers "prepare" saves.
TEST_F(OptimisedProgram, AnAddressComputedFromTheFrameBaseIsTheFramesOwn) {
  Load("pack_v850e_Os.elf");
  ASSERT_EQ(0u, LoadResult);
  RunToPass(Symbol("_main") + 0x27E, 2);
  EXPECT_EQ("(struct cmp_object_s *) *00FFEFBC", Show("obj"));
  EXPECT_EQ(0u, Show("obj->type").find("(uchar ) ")) << Show("obj->type");
}

// aes.c calls memcpy, which crypto_main.c defines, through GCC's
// declaration of it as "__builtin_memcpy" (its symbol is memcpy's): inside
// memcpy, the parameters that hold their values at the entry are taken
// from that call. GDB at memcpy+0xA, called from aes_key_setup:
// src = 0x3a60, n = 59 (the entry's 60 less one).
class CryptoProgram : public runtest::FolderProgram {
 protected:
  void SetUp() override {
    FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("optframes", {"aes.c", "aes.h", "crypto_main.c"}, "crypto_v850_O2.elf");
  }
};

TEST_F(CryptoProgram, AnEntryValueComesFromACallThroughABuiltinsDeclaration) {
  RunToFunction("memcpy", 0xA);
  EXPECT_EQ("(void *) *00003A60", Show("src"));
  EXPECT_EQ("(uint ) 59 (0x3b)", Show("n"));
  EXPECT_EQ("(void *) *00FFEED8", Show("dest"));
}

// AddRoundKey's subkey (BYTE[4]) is computed from r10's bytes, one piece
// each (DW_OP_breg10 0; DW_OP_lit24; DW_OP_shr; DW_OP_stack_value;
// DW_OP_piece 1; ...; DW_OP_reg10; DW_OP_piece 1): the array shows those
// bytes and its elements are taken from them; it has no place, so no
// address is shown and none is read; where C would take its address,
// the answer has no value (GDB refuses those: "Attempt to take address of
// value not located in memory"). GDB at AddRoundKey+4:
// subkey = "`=\353\020", subkey[1] = 61 '='.
TEST_F(CryptoProgram, AnArrayComputedInPiecesShowsItsBytes) {
  RunToFunction("AddRoundKey", 4);
  EXPECT_EQ("(uchar [4]) \"`=\\xeb\\x10\"", Show("subkey"));
  EXPECT_EQ("(uchar ) '='     61 (0x3d)", Show("subkey[1]"));
  EXPECT_EQ("(uchar ) '\\x10'  16 (0x10)", Show("subkey[3]"));
  EXPECT_EQ(std::string::npos, Show("subkey[4]").find("(uchar )")) << "read past its bytes";
  EXPECT_NE(std::string::npos, Command("?").find("(uchar [4])subkey = \"`=\\xeb\\x10\"")) << Command("?");
  // Where C takes the array as its address, it has none to give.
  const struct {
    const char* expression;
    const char* shown;
  } kAsAddress[] = {
      {"*subkey", "(uchar ) '`'     96 (0x60)"},
      {"subkey + 1", "(uchar *) ???"},
      {"(char *)subkey", "(char *) ???"},
      {"(int)subkey", "(int ) ???"},
      {"subkey == 0", "(int ) ???"},
      {"!subkey", "(int ) ???"},
      {"subkey - subkey", "(int ) ???"},
  };
  for (const auto& c : kAsAddress) EXPECT_EQ(c.shown, Show(c.expression)) << c.expression;
  EXPECT_EQ(std::string::npos, Show("subkey * 2").find("(")) << "an array is no number";
  EXPECT_EQ(std::string::npos, Command("VAL subkey[1] = 1").find("(uchar )")) << "assigned";
  EXPECT_EQ("(uchar ) '='     61 (0x3d)", Show("subkey[1]"));
}

// InvMixColumns's col (BYTE[4]) at +0x19E is four pieces of which the
// first has no place (an empty DW_OP_piece): the other three show, the
// first has no value. GDB: col = {<optimized out>, 124 '|', 19 '\023', 79 'O'}.
TEST_F(CryptoProgram, AnArrayWithAPieceMissingShowsTheOthers) {
  RunToFunction("InvMixColumns", 0x19E);
  EXPECT_EQ("(uchar [4]) {???,124,19,79}", Show("col"));
  EXPECT_EQ("(uchar ) ???", Show("col[0]"));
  EXPECT_EQ("(uchar ) '|'    124 (0x7c)", Show("col[1]"));
  EXPECT_EQ("(uchar ) 'O'     79 (0x4f)", Show("col[3]"));
  EXPECT_NE(std::string::npos, Command("?").find("(uchar [4])col = {???,124,19,79}")) << Command("?");
}

// memcmp's n has GCC's entry-point record, an empty range at the
// function's first instruction (DW_OP_reg8), before the entry that starts
// there too and already counts the loop's first "n--" (r8 - 1): at the
// first instruction n is what the call passed, one instruction on it is
// one less. GDB: n = 8 at memcmp, n = 7 after "stepi".
TEST_F(CryptoProgram, AnEntryPointRecordGivesTheValueAtTheFirstInstruction) {
  RunToFunction("memcmp");
  EXPECT_EQ("(uint ) 8 (0x8)", Show("n"));
  EXPECT_NE(std::string::npos, Command("K").find("memcmp(a=*00FFEDFC,b=*00FFEE0C,n=8)")) << Command("K");
  RunToFunction("memcmp", 2);
  EXPECT_EQ("(uint ) 7 (0x7)", Show("n"));
}

}  // namespace
