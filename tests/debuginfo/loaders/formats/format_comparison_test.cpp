// One C program in three debug formats: compare.c's GCC build (DWARF 2) and
// the same program described in DWARF 1 and in the vendor format by the
// test writers. Each load gives the same symbols, scopes, types as "?" and
// the watch list print them, line tables and source steps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/program/load_driver.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/source_modules.h"
#include "tests/debuginfo/loaders/formats/dwarf1_writer.h"
#include "tests/debuginfo/loaders/formats/elf_rewrite.h"
#include "tests/debuginfo/loaders/formats/vendor_writer.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_test_support.h"

namespace {
struct Format {
  const char* name;
  i16 objectKind;
  // Writes the program's ELF file for the format; its path.
  std::string (*write)();
};

std::string WorkPath(const std::string& name) {
  char cwd[PATH_MAX];
  return std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + name;
}

std::string Original() { return FixturePath("formats/compare_v850.elf"); }

std::string WriteDwarf1Program() {
  const formats::Dwarf1Sections s = formats::WriteDwarf1(formats::CompareProgram());
  const std::string path = WorkPath("compare_dwarf1.elf");
  EXPECT_TRUE(formats::RewriteElf(Original(), path, {{".debug", 1, s.debug}, {".line", 1, s.line}}));
  return path;
}

std::string WriteVendorProgram() {
  const formats::VendorSections s = formats::WriteVendor(formats::CompareProgram());
  const std::string path = WorkPath("compare_vendor.elf");
  EXPECT_TRUE(formats::RewriteElf(Original(), path,
                                  {{".vdebug", 1, s.debug}, {".vdbstrtab", 3, s.strings}, {".vline", 1, s.lines}}));
  return path;
}

// A symbol listing without the names' leading '_' (DWARF 2 loads take
// the ELF symbols without one), sorted: symbols at one address come in
// the order they were added.
std::string WithoutUnderscores(const std::string& listing) {
  std::vector<std::string> rows;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    std::string row = listing.substr(at, end - at);
    const size_t blank = row.find(' ');
    while (blank != std::string::npos && blank + 1 < row.size() && row[blank + 1] == '_') row.erase(blank + 1, 1);
    rows.push_back(row);
    at = end + 1;
  }
  std::sort(rows.begin(), rows.end());
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

// The scope dump without the type ids, which each format numbers its own way.
std::string WithoutTypeIds(const std::string& dump) {
  std::string out = dump;
  for (size_t at = out.find("c:"); at != std::string::npos; at = out.find("c:", at + 2)) {
    const size_t end = out.find(" s:", at);
    if (end == std::string::npos) break;
    out.replace(at + 2, end - at - 2, std::string(end - at - 2, '#'));
  }
  return out;
}

class FormatComparison : public runtest::RunCore {
 protected:
  void TearDown() override {
    ResetSourceReader();
    ResetDebugInfoStore();
    SourceStepMode = 0;
    ObjectKind = 16;
    LoadFileName[0] = 0;
    runtest::RunCore::TearDown();
  }
  void Load(const std::string& path, i16 kind) {
    std::string error;
    ASSERT_TRUE(image.LoadFile(Original(), &error)) << error;
    ResetDebugInfoStore();
    ObjectKind = kind;
    Command("L " + path);
    ASSERT_EQ(0u, LoadResult) << path;
  }
  std::string Value(const std::string& expression) { return Command("? " + expression); }

  // What the loaded program shows: listings, values of the globals, the
  // locals at a stop in the inner block, the watch list, source steps.
  std::vector<std::string> Observations() {
    std::vector<std::string> seen;
    seen.push_back(WithoutUnderscores(Command("X")));
    seen.push_back(WithoutTypeIds(Command("X %%LOCAL%%")));
    seen.push_back(Command("X %%LINE%%"));
    // The type table in each format's own numbering and member layout: the
    // heads of the structure and union records (kind, size, member count,
    // name) are the same.
    const std::string chain = Command("X %%CHAIN%%");
    for (const char* head : {" 79 20 85 02 00 82 05 50 6f 69 6e 74", " 79 20 85 03 00 82 05 46 6c 61 67 73",
                             " 79 20 85 02 00 82 04 57 6f 72 64"})
      seen.push_back(head + std::string(chain.find(head) != std::string::npos ? " listed" : " missing"));
    // In Scale's block on the second call (line 46): parameters, the
    // function's local and the block's.
    u32 address = 0;
    EXPECT_EQ(46, LineToAddress("COMPARE.C", 46, &address));
    Command("BP " + Hex(address) + ",2");
    Command("G");
    EXPECT_TRUE(WaitUntilStopped());
    Command("BC *");
    for (const char* g : {"gChar", "gUChar", "gShort", "gUShort", "gInt", "gUInt", "gLong", "gFloat", "gDouble",
                          "gTable", "gTable[1][2]", "gPoint", "gPoint.y", "gFlags", "gFlags.mode", "gFlags.level",
                          "gWord", "gWord.bytes[2]", "gColour", "gCount", "gPointer", "*gPointer", "sHidden"})
      seen.push_back(Value(g));
    for (const char* l : {"value", "factor", "result", "bias"}) seen.push_back(Value(l));
    for (const char* w : {"W ?gPoint", "W ?bias", "W ?gTable[1]", "W ?gColour", "W ?gFlags"})
      seen.push_back(Command(w));
    Command("WD *");
    // Source steps from main's start.
    ProgramCounter = Symbol("_main");
    for (int i = 0; i < 8; ++i) {
      Command("T");
      u32 line = 0;
      AddressToLine(ProgramCounter, &line);
      seen.push_back("step " + std::to_string(line));
    }
    return seen;
  }
  static std::string Hex(u32 v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
  }
};

TEST_F(FormatComparison, EachFormatShowsWhatTheDwarf2BuildShows) {
  Load(Original(), 1);
  const std::vector<std::string> expected = Observations();
  ASSERT_NE(std::string::npos, expected[0].find("Scale"));
  for (size_t i = 3; i < 6; ++i) EXPECT_NE(std::string::npos, expected[i].find(" listed")) << expected[i];
  const Format formats[] = {{"DWARF 1", 1, WriteDwarf1Program}, {"vendor", 3, WriteVendorProgram}};
  for (const Format& f : formats) {
    Load(f.write(), f.objectKind);
    const std::vector<std::string> seen = Observations();
    ASSERT_EQ(expected.size(), seen.size()) << f.name;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], seen[i]) << f.name << " #" << i;
  }
}
}  // namespace
