// Variables of inlined bodies (tests/fixtures/inlined, GCC -O2 and -Os
// without -gstrict-dwarf) where they differed from GDB: inside a body its
// own parameters, locals and statics are in scope, also where their
// location lists give them no place there (GDB's <optimized out>), and they
// hide the variables of the same name around the body.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/folder_program.h"

namespace {

class InlinedBodies : public runtest::FolderProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("inlined", {"sum_to.c", "nested.c"}, GetParam());
  }
  bool IsO2() const { return std::string(GetParam()).find("_O2") != std::string::npos; }
  // Stopped in consume the nth time.
  void StopInConsume(int n) {
    for (int i = 0; i < n; ++i) RunToFunction("consume");
  }
};

// The value GDB shows, "???" where GDB has none: never another variable's
// number.
struct Expected {
  const char* expression;
  const char* gdb;    // GDB 13.1 in the caller's frame ("up")
  const char* shown;  // ours
};

void ExpectShown(const char* scope, const Expected& e, const std::string& got) {
  EXPECT_EQ(e.shown, got) << e.expression << scope << " (GDB: " << e.gdb << ")";
}

class SumTo : public InlinedBodies {};

// sum_to inlined into main, stopped in consume the sixth time (consume(5));
// in the caller, at its call, sum_to's i has no place (GDB: <optimized
// out>): it is not main's i (5).
TEST_P(SumTo, TheCallersNamesAreTheInlinedBodysOwn) {
  StopInConsume(6);
  const char* scope = ",_lp-1";
  const Expected kCases[] = {
      {"i", "<optimized out>", "(uint ) ???"},
      {"sum", "0", "(uint ) 0 (0x0)"},
      {"len", "5", "(uint ) 5 (0x5)"},
      {"total", "20", "(uint ) 20 (0x14)  <main>"},  // main's, around the body
  };
  for (const Expected& e : kCases) ExpectShown(scope, e, Show(std::string(e.expression) + scope));
  // The listing shows every scope from the body out, each function's
  // under its name: sum_to's block (i, sum), its parameter, then main's i
  // and total.
  const std::string all = Show(std::string("*") + scope);
  const std::string kOrder[] = {"<sum_to> ｲﾝﾗｲﾝ\n(uint )i = ???", ")sum = ", ")len = 5", "<main>", ")i = 5",
                                ")total = 20"};
  size_t at = 0;
  for (const std::string& name : kOrder) {
    at = all.find(name, at);
    ASSERT_NE(std::string::npos, at) << name << "\n" << all;
  }
  EXPECT_EQ(0u, all.find("<sum_to> ｲﾝﾗｲﾝ")) << all;
}

INSTANTIATE_TEST_SUITE_P(Builds, SumTo, ::testing::Values("sum_to_v850e_O2.elf", "sum_to_v850e_Os.elf"));

class Nested : public InlinedBodies {};

// scaled inlined into sum_to inlined into main, stopped in consume the
// sixth time (consume(4), called by scaled(2, 2)). In the caller at its
// call: scaled's v has no place there, unused none anywhere, its static
// calls (named only by scaled's abstract entry) has its place; sum_to's
// and main's variables around it are in scope too, each said to be its
// owner's (GDB shows them one "up" further: it makes a frame of each
// body).
TEST_P(Nested, EachBodysParametersLocalsAndStaticsAreInScope) {
  StopInConsume(6);
  const char* scope = ",_lp-1";
  const Expected kCases[] = {
      {"v", "<optimized out>", "(uint ) ???"},
      {"k", "2", "(uint ) 2 (0x2)"},
      {"calls", "3", "(uint ) 3 (0x3)"},
      {"unused", "<optimized out>", "(uint ) ???"},
      {"len", "2", "(uint ) 2 (0x2)  <sum_to> ｲﾝﾗｲﾝ"},
      IsO2() ? Expected{"i", "0", "(uint ) 0 (0x0)  <sum_to> ｲﾝﾗｲﾝ"}
             : Expected{"i", "1", "(uint ) 1 (0x1)  <sum_to> ｲﾝﾗｲﾝ"},
      IsO2() ? Expected{"sum", "<optimized out>", "(uint ) ???  <sum_to> ｲﾝﾗｲﾝ"}
             : Expected{"sum", "4", "(uint ) 4 (0x4)  <sum_to> ｲﾝﾗｲﾝ"},
      {"total", "2", "(uint ) 2 (0x2)  <main>"},
  };
  for (const Expected& e : kCases) ExpectShown(scope, e, Show(std::string(e.expression) + scope));
  // In consume itself none of them is in scope.
  EXPECT_NE(std::string::npos, Show("calls").find("Ｃの変数が見つかりません"));
}

INSTANTIATE_TEST_SUITE_P(Builds, Nested, ::testing::Values("nested_v850e_O2.elf", "nested_v850e_Os.elf"));

}  // namespace
