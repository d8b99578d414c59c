// Writes the COFF reader fuzzer's seed programs into a directory: the
// format-comparison program and a small one with every storage class the
// reader handles, both from the tests' COFF writer.
#include <cstdio>
#include <string>

#include "tests/support/coff_writer.h"
#include "tests/support/compare_coff.h"

namespace {
using namespace coffwriter;

// Addresses are chosen to fit together: _fn covers 0x1000 to 0x102F and _st 0x1030 to 0x103F,
// which fills the 0x40 bytes of .text exactly.
Program EveryClass() {
  Program p;
  p.sections = {{".text", 0x1000, 0x1000, std::vector<uint8_t>(0x40, 0)}, {".data", 0x100000, 0x2000, {1, 2, 3, 4}}};
  // At 27 characters the name exceeds the 14 that a COFF file auxiliary entry holds inline.
  File f{"a_rather_long_source_name.c"};
  f.tags = {
      {CStrTag,
       "_S",
       8,
       {{"_a", CMos, TShort, 0}, {"_b", CField, TUInt, 0, "", {}, 0, 20}, {"_c", CField, TInt, 0, "", {}, 0, 20}}},
      {CUnTag, "_U", 4, {{"_w", CMou, TLong, 0}, {"_p", CMou, Type(TChar, {DPtr}), 0}}},
      {CEnTag, "_E", 4, {{"_One", CMoe, TMoe, 1}, {"_Two", CMoe, TMoe, 2}}}};
  // The tag is given by name, so "_S" here must match an entry of f.tags, as must the tags of _s,
  // _g and _h.
  f.typedefs = {{"_T", CTpdef, TStruct, 0, "_S", {}, 8}};
  Function fn{"_fn", false, Type(TInt, {DPtr}), 0x1000, 0x30, 1, {{3, 0x1000}, {4, 0x1008}, {4, 0x1008}, {6, 0x1010}}};
  fn.variables = {{"_x", CArg, TInt, 0},
                  {"_r", CRegParm, TChar, 7},
                  {"_k", CReg, TUInt, 20},
                  {"_s", CAuto, TStruct, 0xFFFFFFF8u, "_S", {}, 8}};
  // 0xFFFFFFF0 is -16: the 2 by 2 shorts take 8 bytes, ending where _s begins at -8.
  fn.blocks = {{0x1008, 0x1010, 4, 5, {{"_m", CAuto, Type(TShort, {DAry, DAry}), 0xFFFFFFF0u, "", {2, 2}, 8}}, {}}};
  Function st{"_st", true, TNull, 0x1030, 0x10, 1, {{9, 0x1030}}};
  f.functions = {fn, st};
  // __start shares address 0x1000 with _fn.
  f.globals = {{"_g", CExt, TEnum, 0x2000, "_E", {}, 4},
               {"_h", CStat, TUnion, 0x2004, "_U", {}, 4},
               {"__start", CExt, TNull, 0x1000}};
  p.files = {File{"empty.c"}, f};
  return p;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_coff_corpus DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  // A failed first save skips the second, and the exit status is 1.
  const bool ok = Save(Write(CompareProgramInCoff()).bytes, directory + "/compare.out") &&
                  Save(Write(EveryClass()).bytes, directory + "/every_class.out");
  return ok ? 0 : 1;
}
