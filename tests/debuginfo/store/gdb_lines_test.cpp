// The line of every instruction beside GDB 13.1's "info line *ADDRESS"
// (tests/fixtures/lines/NAME.lines.tsv, written by gdb_lines.sh): the row
// that covers an address answers for it, statement row or not, in programs
// at -O0 and optimised, with inlined header code, sequences in the reverse
// of their address order and code the linker dropped beside a function at
// address 0.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "debuginfo/store/source_modules.h"
#include "tests/support/folder_program.h"

namespace {

struct Program {
  const char* folder;
  const char* name;  // without ".elf"
};

class GdbLines : public runtest::FolderProgram, public ::testing::WithParamInterface<Program> {};

std::string Upper(std::string text) {
  text = text.substr(text.find_last_of('/') + 1);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST_P(GdbLines, EveryInstructionHasGdbsLine) {
  const Program& p = GetParam();
  const std::string program = std::string(p.name) + ".elf";
  LoadFolderProgram(p.folder, {}, program.c_str());
  std::ifstream in(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/lines/" + p.name + ".lines.tsv");
  ASSERT_TRUE(in.good()) << p.name;
  std::string text;
  std::getline(in, text);  // the heading
  u32 rows = 0, wrong = 0;
  while (std::getline(in, text)) {
    std::stringstream fields(text);
    std::string address, file, line;
    std::getline(fields, address, '\t');
    std::getline(fields, file, '\t');
    std::getline(fields, line, '\t');
    const u32 at = static_cast<u32>(std::stoul(address, nullptr, 16));
    u32 shown = 0;
    const char* name = AddressToNearestLine(at, &shown);
    const std::string ours = name == nullptr ? "none" : Upper(name) + ":" + std::to_string(shown);
    const std::string gdb = Upper(file) + ":" + line;
    ++rows;
    if (ours != gdb && ++wrong <= 20) ADD_FAILURE() << p.name << " at " << address << ": " << ours << ", GDB " << gdb;
  }
  EXPECT_GT(rows, 10u);
  EXPECT_EQ(0u, wrong) << p.name << ": addresses whose line is not GDB's";
}

INSTANTIATE_TEST_SUITE_P(Programs, GdbLines,
                         ::testing::Values(Program{"lines", "chain_v850e_O0"}, Program{"lines", "chain_v850e_O2"},
                                           Program{"published", "json_v850e_O0"},
                                           Program{"published", "json_v850_O2"},
                                           Program{"optimised", "bump_v850e_O2"},
                                           Program{"stream", "stream_v850_O2"},
                                           Program{"stream", "stream_v850_O2_strict"},
                                           Program{"lines", "route_v850e_O2"},
                                           Program{"arguments", "dropped_v850_O2_atzero"},
                                           Program{"statements", "rows_v850e_O2"}),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
