// Structures, unions and enumerations declared through a typedef without a
// tag (tests/fixtures/typenames, GCC -O0 and -O2) show the typedef's name
// in "?", the Watch window and the Inspect window's lines; a tagged type
// keeps its tag.
#include <gtest/gtest.h>

#include <string>

#include "core/watch/display_lines.h"
#include "core/watch/inspect_expression.h"
#include "core/watch/value_lines.h"
#include "core/watch/watch_list.h"
#include "core/watch/watch_window_lines.h"
#include "tests/support/folder_program.h"

namespace {

class TypedefNames : public runtest::FolderProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    runtest::FolderProgram::SetUp();
    if (HasFatalFailure()) return;
    LoadFolderProgram("typenames", {"typenames.c"}, GetParam());
    if (HasFatalFailure()) return;
    RunToFunction("consume");
  }
  void TearDown() override {
    DeleteAllWatches();
    ClearDisplayLines();
    runtest::FolderProgram::TearDown();
  }
  // The type text that "?" shows, up to and with its ')'.
  std::string TypeShown(const std::string& expression) {
    const std::string shown = Show(expression);
    return shown.substr(0, shown.find(')') + 1);
  }
};

TEST_P(TypedefNames, AnUntaggedTypeShowsItsTypedefsName) {
  const struct {
    const char* expression;
    const char* type;
  } kCases[] = {
      {"ring", "(Ring )"},
      {"ringp", "(Ring *)"},
      {"&ring", "(Ring *)"},
      {"*ringp", "(Ring )"},
      {"other", "(Ring )"},  // a typedef of the typedef
      {"word", "(Word )"},
      {"state", "(StateId )"},
      {"seen", "(union tag )"},
      {"nest", "(struct nest )"},
      {"ring.buf", "(uchar [6])"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.type, TypeShown(c.expression)) << c.expression;
  EXPECT_EQ("(StateId ) ST_RUN (1)", Show("state"));
  // The casts that name a tag or a type word still work.
  EXPECT_EQ("(union tag *)", TypeShown("(union tag *)ringp"));
  EXPECT_EQ("(struct nest *)", TypeShown("(struct nest *)&word"));
  // The Watch window and the Inspect window's lines.
  Command("W ?ringp");
  RefreshWatchLines();
  char line[DisplayLineWidth];
  GetWatchLine(line, sizeof line, 0);
  EXPECT_NE(std::string::npos, std::string(line).find("(Ring *)ringp = *")) << line;
  WatchScope = ProgramCounter;
  FormatValueLine(0, "ring", line, sizeof line);
  EXPECT_EQ(0u, std::string(line).find(" (Ring )ring = @")) << line;
}

INSTANTIATE_TEST_SUITE_P(Builds, TypedefNames, ::testing::Values("typenames_v850e_O0.elf", "typenames_v850e_O2.elf"));

}  // namespace
