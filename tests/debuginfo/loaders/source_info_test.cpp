// The ".debug_srcinfo" / ".debug_sfnames" reader over hand-made sections:
// each unit's files become modules holding their part of the unit's
// ".line" block; the header marks end the records; damaged sections stop
// with a format error and never read outside the sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/source_info.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"

namespace {
using Bytes = std::vector<u8>;

void Put32(Bytes& b, u32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(v >> (8 * i)));
}
void Put16(Bytes& b, u16 v) {
  b.push_back(static_cast<u8>(v));
  b.push_back(static_cast<u8>(v >> 8));
}

struct File {
  std::string name;
  std::vector<std::pair<u32, u32>> lines;  // line, address offset
};
struct Unit {
  u32 base;
  std::vector<File> files;
};

// The three sections for the units; every header carries the mark when
// marked is set.
struct Sections {
  Bytes srcinfo, sfnames, line;
};
Sections Build(const std::vector<Unit>& units, bool marked) {
  Sections s;
  for (const Unit& u : units) {
    const u32 block = static_cast<u32>(s.line.size());
    const u32 names = static_cast<u32>(s.sfnames.size());
    Put32(s.srcinfo, block);
    Put32(s.srcinfo, names);
    Put32(s.srcinfo, 0);
    Put32(s.srcinfo, 0);
    Put32(s.srcinfo, marked ? 0xFFFFFFFFu : 0);
    Bytes body;
    for (const File& f : u.files) {
      Put32(s.srcinfo, 8 + static_cast<u32>(body.size()));
      Put32(s.srcinfo, static_cast<u32>(s.sfnames.size()) - names);
      s.sfnames.insert(s.sfnames.end(), f.name.begin(), f.name.end());
      s.sfnames.push_back(0);
      for (auto [line, offset] : f.lines) {
        Put32(body, line);
        Put16(body, 0xFFFF);
        Put32(body, offset);
      }
      Put32(body, 0);  // line 0 ends the file's entries
      Put16(body, 0);
      Put32(body, 0);
    }
    Put32(s.srcinfo, 0xFFFFFFFFu);
    Put32(s.line, 8 + static_cast<u32>(body.size()));
    Put32(s.line, u.base);
    s.line.insert(s.line.end(), body.begin(), body.end());
  }
  return s;
}

class SourceInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDebugInfoStore();
    ObjectKind = 4;
  }
  void TearDown() override {
    ObjectKind = 16;
    DirectoryNamesFlag = 0;
    SourceStepMode = 0;
    ResetDebugInfoStore();
  }
  void Read(const Sections& s) {
    ReadSourceInfoSections(s.srcinfo.data(), static_cast<u32>(s.srcinfo.size()), s.sfnames.data(),
                           static_cast<u32>(s.sfnames.size()), s.line.data(), static_cast<u32>(s.line.size()));
    SortSymbols();  // finishes the modules
  }
  std::string Where(u32 address) {
    u32 line = 0;
    const char* file = AddressToLine(address, &line);
    return file == nullptr ? "-" : std::string(file) + ":" + std::to_string(line);
  }
};

const std::vector<Unit> kUnits = {
    {0x1000, {{"main.c", {{10, 0}, {11, 4}, {13, 8}}}, {"util.h", {{3, 0x10}, {4, 0x14}}}}},
    {0x2000, {{"second.c", {{0x10005, 0}, {6, 2}}}}},  // only the low 16 bits count
};

TEST_F(SourceInfo, FilesOfEachUnitBecomeModulesWithTheirLines) {
  for (bool marked : {false, true}) {
    ResetDebugInfoStore();
    Read(Build(kUnits, marked));
    EXPECT_EQ(0, DwarfError);
    EXPECT_EQ(3, ModuleCount);
    EXPECT_EQ(2, SourceStepMode);
    EXPECT_EQ("MAIN.C:10", Where(0x1000));
    EXPECT_EQ("MAIN.C:13", Where(0x1008));
    EXPECT_EQ("UTIL.H:4", Where(0x1014));
    EXPECT_EQ("SECOND.C:5", Where(0x2000));
    EXPECT_EQ("SECOND.C:6", Where(0x2002));
    u32 address = 0;
    EXPECT_EQ(11, LineToAddress("main.c", 11, &address));
    EXPECT_EQ(0x1004u, address);
  }
}

TEST_F(SourceInfo, AHeaderWithoutTheMarkEndsTheRecords) {
  Sections s = Build(kUnits, true);
  // The second unit's header loses its mark: its files are not read.
  const size_t second = 20 + 2 * 8 + 4;
  s.srcinfo[second + 16] = 0;
  Read(s);
  EXPECT_EQ(0, DwarfError);
  EXPECT_EQ(2, ModuleCount);
  EXPECT_EQ("-", Where(0x2000));
}

TEST_F(SourceInfo, DirectoryNamesKeepTheDirectoryOfAnAbsoluteName) {
  DirectoryNamesFlag = 1;
  Read(Build({{0x1000, {{"/src/app/main.c", {{7, 0}}}}}}, false));
  EXPECT_EQ(0, DwarfError);
  ASSERT_EQ(1, ModuleCount);
  EXPECT_EQ("\\SRC\\APP\\MAIN.C:7", Where(0x1000));
  u32 address = 0;
  EXPECT_EQ(7, LineToAddress("main.c", 7, &address));  // found by its file name
}

TEST_F(SourceInfo, DamagedSectionsAreFormatErrors) {
  const Sections good = Build(kUnits, false);
  struct Case {
    const char* what;
    void (*damage)(Sections&);
    i16 error;
  };
  const Case cases[] = {
      {"list without its end", [](Sections& s) { s.srcinfo.resize(20 + 8 + 2); }, 2},
      {"block past the line section", [](Sections& s) { s.srcinfo[0] = 0xF0; }, 2},
      {"name past the names", [](Sections& s) { s.srcinfo[20 + 4] = 0xF0; }, 2},
      {"name without its NUL", [](Sections& s) { s.sfnames.pop_back(); }, 2},
      {"no line section", [](Sections& s) { s.line.clear(); }, 2},
      // What lies past a block or a section is not read; the rest is.
      {"file offset past the block", [](Sections& s) { s.srcinfo[20 + 8 + 3] = 0x70; }, 0},
      {"block length past the section", [](Sections& s) { s.line[3] = 0x70; }, 0},
      {"line section cut short", [](Sections& s) { s.line.resize(s.line.size() - 7); }, 0},
  };
  for (const Case& c : cases) {
    ResetDebugInfoStore();
    Sections s = good;
    c.damage(s);
    Read(s);
    EXPECT_EQ(c.error, DwarfError) << c.what;
    EXPECT_LE(ModuleCount, 3) << c.what;
  }
  // Every cut of every section ends quietly.
  for (int which = 0; which < 3; ++which) {
    for (size_t cut = 0; cut < 90; cut += 3) {
      ResetDebugInfoStore();
      Sections s = good;
      Bytes& b = which == 0 ? s.srcinfo : which == 1 ? s.sfnames : s.line;
      if (cut < b.size()) b.resize(cut);
      Read(s);
    }
  }
}
}  // namespace
