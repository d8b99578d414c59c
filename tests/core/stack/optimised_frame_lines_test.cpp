// K's frame lines in the optimised programs list the parameters that
// location lists place, inside a function as at its first instruction and
// for its callers (looked up at their calls), as GDB 13.1's back trace
// lists them; a local, whatever its place, is left to "?" and the Local
// window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/optimised_program.h"

namespace {

using optimised::OptimisedProgram;

// Whether a line of the text ends with the ending.
bool HasLine(const std::string& text, const std::string& ending) {
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
      return true;
  return false;
}

struct FrameLineCase {
  const char* function;  // where the program stops (its first pass)
  u32 offset;
  const char* line;      // a line K shows there
};

// GDB's "bt" at these stops (pack_v850_Os.elf):
//   siphash+0x2fc: #0 siphash (in=0xff801c <packed>, inlen=<optimized out>,
//     k=0x6c14 <key>, out=0xffefac "", outlen=8)
//   memcpy: #1 buffer_write (ctx=<optimized out>, data=<optimized out>,
//     count=1) (its local b is no argument), #6 cmp_write_map (ctx=0xffefc8,
//     size=4); write_fixed_value's
//     value (GDB: <optimized out>) is the entry value its call gave it,
//     0x84, the byte memcpy copies from s.
const FrameLineCase kCases[] = {
    {"siphash", 0x2FC, "siphash+2FC(in=*00FF801C,inlen=???,k=*00006C14,out=*00FFEFAC \"\",outlen=8)"},
    {"memcpy", 0, "buffer_write+2A(ctx=???,data=???,count=1)"},
    {"memcpy", 0, "write_fixed_value+24(ctx=*00FFEFC8,value=132)"},
    {"memcpy", 0, "cmp_write_map+E(ctx=*00FFEFC8,size=4)"},
    {"memcpy", 0, "memcpy(d=*00FF801C,s=*00FFEF8B,n=1)"},
};

TEST_F(OptimisedProgram, FrameLinesListTheParametersLocationListsPlace) {
  for (const FrameLineCase& c : kCases) {
    Load("pack_v850_Os.elf");
    ASSERT_EQ(0u, LoadResult);
    RunToPass(Symbol(std::string("_") + c.function) + c.offset, 1);
    const std::string trace = Command("K");
    EXPECT_NE(std::string::npos, trace.find(c.line)) << c.function << "+" << c.offset << "\n" << trace;
    // siphash's locals (its location lists) stay out of its line, and
    // buffer_write's b (its own place) out of its
    EXPECT_EQ(std::string::npos, trace.find(",left=")) << trace;
    EXPECT_EQ(std::string::npos, trace.find(",b=")) << trace;
  }
}

// main's variables seen from siphash's first instruction (main's call,
// return address 0x32C) and at main+0x1BC, where main has allocated its
// frame in two steps: the structure cmp in its frame slot, and average,
// which GCC gives no place at all, without a value but with its type.
// GDB: bt "siphash (in=0xff801c <packed>, inlen=78, k=0x6c14 <key>,
// out=0xffefac "", outlen=8)" < main; frame 1: cmp = {error = 0, buf =
// 0xff801c <packed>, read = 0x16e, skip = 0xe8, write = 0x130}; at 0x380:
// cmp.error = 7, &cmp = 0xffefc8, average = <optimized out>.
TEST_F(OptimisedProgram, MainsVariablesFromItsCalleeAndAfterItsSecondAllocation) {
  Load("pack_v850_Os.elf");
  ASSERT_EQ(0u, LoadResult);
  RunToPass(Symbol("_siphash"), 1);
  const std::string trace = Command("K");
  EXPECT_NE(std::string::npos, trace.find("siphash(in=*00FF801C,inlen=78,k=*00006C14,out=*00FFEFAC \"\",outlen=8)"))
      << trace;
  EXPECT_NE(std::string::npos, trace.find(" main+168(")) << trace;
  EXPECT_EQ("(struct cmp_ctx_s ) @00FFEFC8 {error=0,buf=*00FF801C,read=*0000016E,skip=*000000E8,write=*00000130}",
            Command("? cmp,0x32B"));
  EXPECT_EQ("(unsigned long long ) ???", Command("? average,0x32B"));

  RunToPass(Symbol("_main") + 0x1BC, 1);
  EXPECT_EQ("(struct cmp_ctx_s *) *00FFEFC8", Command("? &cmp"));
  EXPECT_EQ("(uchar ) '\\a'     7 (0x7)", Command("? cmp.error"));
  EXPECT_EQ("(unsigned long long ) ???", Command("? average"));
  // main's line lists no argument: cmp and the others are its locals.
  EXPECT_TRUE(HasLine(Command("K"), " main+1BC()")) << Command("K");
}

// GDB 13.1 at buffer_read's fourth call (pack_v850e_O2_dwarf4.elf):
// "cmp_read_object (ctx=0xffefc8, obj=0xffef84)" (its local type_marker is
// no argument); GDB's walk ends there (PREPARE), K goes on to
// cmp_read_array, whose local obj, a structure, is no argument either, and
// to main, which has none.
TEST_F(OptimisedProgram, LocalsOfTheCallersStayOutOfTheirLines) {
  Load("pack_v850e_O2_dwarf4.elf");
  ASSERT_EQ(0u, LoadResult);
  RunToPass(Symbol("_buffer_read"), 4);
  const std::string trace = Command("K");
  for (const char* line : {" main+1B2()", " cmp_read_array+10(ctx=*00FFEFC8,size=*00FFEFA8)",
                           " cmp_read_object+20(ctx=*00FFEFC8,obj=*00FFEF84)",
                           " buffer_read(ctx=*00FFEFC8,data=*00FFEF73,limit=1)"})
    EXPECT_TRUE(HasLine(trace, line)) << line << "\n" << trace;
}

}  // namespace
