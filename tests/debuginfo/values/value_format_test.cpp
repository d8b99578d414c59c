// The value formatting over a GCC-built program: every type's full form
// through "?", its compact form through FormatValue in both radixes, the
// limits of long bodies, and what the first printed value records.
#include <cstring>

#include "core/console/text_screen.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/member_print.h"
#include "tests/debuginfo/values/values_program.h"

namespace {
using valuetest::ValuesProgram;

// Pairs an expression typed after "? " with the whole line it must print. Addresses differ between
// builds, so a row names them by expression and WithAddresses fills them in at run time.
struct FullCase {
  const char* expression;
  // A literal '<' can't be part of the expected text when a '>' follows it, because WithAddresses
  // would evaluate whatever stands between them.
  const char* full;  // "<expression>" stands for that value's 8 hex digits
};

// The placeholder is an expression whose value is the address: an array or pointer stands by its
// own name, a structure or union needs the "&". Bit-fields show their hex in the field's own
// width: s_bits.ss is -3 in 5 bits, 32 - 3 = 29 = 0x1d, while the 16-bit s_with64.c gives 0xfffd
// for the same number. u_number shows the byte order: 16909060 is 0x01020304 and its bytes read 04
// 03 02 01.
const FullCase kFullForms[] = {
    {"c_letter", "(char ) 'A'     65 (0x41)"},
    {"c_newline", "(char ) '\\n'    10 (0xa)"},
    {"c_backslash", "(char ) '\\\\'    92 (0x5c)"},
    {"c_zero", "(char ) '\\0'     0 (0x0)"},
    {"c_high", "(char ) '\\x81' -127 (0x81)"},
    {"c_negative", "(char ) '\\xfb'  -5 (0xfb)"},
    {"uc_kana", "(uchar ) 'ｱ'    177 (0xb1)"},
    {"uc_max", "(uchar ) '\\xff' 255 (0xff)"},
    {"b_true", "(bool ) true"},
    {"b_false", "(bool ) false"},
    {"s_minus", "(short ) -1 (0xffff)"},
    {"us_max", "(ushort ) 65535 (0xffff)"},
    {"i_minus", "(int ) -1 (0xffffffff)"},
    {"i_number", "(int ) 12345 (0x3039)"},
    {"u_big", "(uint ) 3000000000 (0xb2d05e00)"},
    {"ll_minus", "(long long ) -5 (0xfffffffffffffffb)"},
    {"ll_big", "(long long ) 4886718345 (0x123456789)"},
    {"ull_max", "(unsigned long long ) 18446744073709551615 (0xffffffffffffffff)"},
    {"u64_value", "(unsigned long long ) 4294967296 (0x100000000)"},
    {"f_value", "(float ) 1.500000e+00"},
    {"d_value", "(double ) -2.250000000000000e+000"},
    {"p_hi", "(char *) *<p_hi> \"hi\""},
    {"p_null", "(char *) *00000000"},
    {"p_sjis", "(char *) *<p_sjis> \"日本語\""},
    {"p_escapes", "(char *) *<p_escapes> \"a\\tb\\\\c\\x01\""},
    {"p_int", "(int *) *<p_int>"},
    {"*p_int", "(int ) 12345 (0x3039)"},
    {"a_abc", "(char [3]) @<a_abc> \"abc\""},
    {"a_name", "(char [8]) @<a_name> \"name\\0\\0\\0\\0\""},
    {"a_bools", "(bool [3]) @<a_bools> {true,false,true}"},
    {"a_ints", "(int [4]) @<a_ints> {1,-2,3,-4}"},
    {"a_matrix", "(short [2][3]) @<a_matrix> { {1,2,3}, {4,5,6}}"},
    {"a_matrix[1]", "(short [3]) @<a_matrix[1]> {4,5,6}"},
    {"a_wide", "(long long [2]) @<a_wide> {-1,2}"},
    {"a_wide[1]", "(long long ) 2 (0x2)"},
    {"s_pair", "(struct pair ) @<&s_pair> {a=1,b=2}"},
    {"s_outer", "(struct outer ) @<&s_outer> {in= {x=-3,tag=113},n=10,pairs= { {a=5,b=6}, {a=7,b=8}},"
                "label=*<p_hi> \"hi\"}"},
    {"s_outer.in", "(struct inner ) @<&s_outer.in> {x=-3,tag=113}"},
    {"u_number", "(union number ) @<&u_number> {i=16909060,bytes= \"\\x04\\x03\\x02\\x01\"}"},
    {"e_blue", "(enum colour ) BLUE (7)"},
    {"e_black", "(enum colour ) BLACK (-3)"},
    {"e_unnamed", "(enum colour ) (5)"},
    {"s_bits", "(struct bits ) @<&s_bits> {cf=5,cg=17,sf=9,ss=-3,sh=100,is=-20,iw=123456}"},
    {"s_bits.cg", "(uchar ) '\\x11'  17 (0x11)"},
    {"s_bits.ss", "(short ) -3 (0x1d)"},
    {"s_bits.is", "(int ) -20 (0x6c)"},
    {"s_bits.iw", "(uint ) 123456 (0x1e240)"},
    {"s_with64", "(struct with64 ) @<&s_with64> {a=1,big=1234605616436508552,c=-3}"},
    {"s_with64.big", "(unsigned long long ) 1234605616436508552 (0x1122334455667788)"},
    {"s_with64.c", "(short ) -3 (0xfffd)"},
    {"s_floats", "(struct floats ) @<&s_floats> {f=5.000000e-01,d=1.000000000000000e+002}"},
    {"in_register", "(int ) 12 (0xc)"},
    {"local", "(int ) 5 (0x5)"},
    {"argument", "(int ) 4 (0x4)"},
    {"local_text", "(char [4]) @<local_text> \"xyz\\0\""},
};

// Numbers inside braces are expected in decimal, which relies on SetUp leaving DisplayRadix at 10.
// SetUp has also run the program to the marker line, which the rows for locals and arguments
// depend on.
TEST_P(ValuesProgram, FullFormsOfEveryType) {
  // The leading newline is part of what the command prints. EXPECT lets the remaining rows run
  // after a mismatch, and the expression names the failed one.
  for (const auto& c : kFullForms)
    EXPECT_EQ("\n" + WithAddresses(c.full), Run(std::string("? ") + c.expression)) << c.expression;
}

// One expression with its text in each radix; both texts may hold the same "<expression>"
// placeholders as the full forms.
struct CompactCase {
  const char* expression;
  const char* radix10;
  const char* radix16;
};

// Compact forms drop the type and the object's own address, and a body keeps its leading space. In
// radix 16 negatives are cut to their own width: x=-3 is the short fffd, ss=-3 the 5-bit 1d.
// Floating-point numbers, pointers and enumerator names read the same in both.
const CompactCase kCompactForms[] = {
    {"c_letter", "65", "41"},
    {"c_negative", "-5", "fb"},
    {"uc_max", "255", "ff"},
    {"b_true", "true", "true"},
    {"s_minus", "-1", "ffff"},
    {"us_max", "65535", "ffff"},
    {"i_minus", "-1", "ffffffff"},
    {"u_big", "3000000000", "b2d05e00"},
    {"ll_minus", "-5", "fffffffffffffffb"},
    {"ull_max", "18446744073709551615", "ffffffffffffffff"},
    {"f_value", "1.500000e+00", "1.500000e+00"},
    {"d_value", "-2.250000000000000e+000", "-2.250000000000000e+000"},
    {"p_hi", "*<p_hi> \"hi\"", "*<p_hi> \"hi\""},
    {"p_null", "*00000000", "*00000000"},
    {"p_int", "*<p_int>", "*<p_int>"},
    {"a_abc", " \"abc\"", " \"abc\""},
    {"a_ints", " {1,-2,3,-4}", " {1,fffffffe,3,fffffffc}"},
    {"a_wide", " {-1,2}", " {ffffffffffffffff,2}"},
    {"s_outer", " {in= {x=-3,tag=113},n=10,pairs= { {a=5,b=6}, {a=7,b=8}},label=*<p_hi> \"hi\"}",
     " {in= {x=fffd,tag=71},n=a,pairs= { {a=5,b=6}, {a=7,b=8}},label=*<p_hi> \"hi\"}"},
    {"s_bits", " {cf=5,cg=17,sf=9,ss=-3,sh=100,is=-20,iw=123456}", " {cf=5,cg=11,sf=9,ss=1d,sh=64,is=6c,iw=1e240}"},
    {"s_with64", " {a=1,big=1234605616436508552,c=-3}", " {a=1,big=1122334455667788,c=fffd}"},
    {"e_blue", "BLUE", "BLUE"},
    {"e_unnamed", "(5)", "(5)"},
    {"in_register", "12", "c"},
};

// DisplayRadix is a global that each row leaves at 16, so it is set again before both calls;
// TearDown resets it afterwards. An expression that doesn't evaluate comes back as "error" and
// fails its row.
TEST_P(ValuesProgram, CompactFormsInBothRadixes) {
  for (const auto& c : kCompactForms) {
    DisplayRadix = 10;
    EXPECT_EQ(WithAddresses(c.radix10), Format(c.expression, PrintCompact)) << c.expression;
    DisplayRadix = 16;
    EXPECT_EQ(WithAddresses(c.radix16), Format(c.expression, PrintCompact)) << c.expression;
  }
}

// The parameter is the fixture's file name, and SetUp also picks the instruction set from it: a
// name containing "v850e" sets CpuFeatureFlags to 0xC0. Both tables must hold for both builds.
INSTANTIATE_TEST_SUITE_P(Builds, ValuesProgram, ::testing::Values("values_v850_O0.elf", "values_v850e_O0.elf"));
}  // namespace
