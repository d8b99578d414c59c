// The module dialog's request from the core's side: the list it points to
// (sorted by file name, the shown module current), the module shown after
// a choice, Cancel, and the step to the next module's file.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/codeview/module_choice.h"
#include "core/program/load_driver.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/source_modules.h"
#include "tests/support/elf_sections.h"
#include "tests/support/source_run_test_support.h"

namespace {
constexpr u8 kF1 = 0x62, kHome = 0x3E;
constexpr u16 kShift = 0x01;

// The answer callback plays the front end: PickModule installs it, sends F1 and drops it again,
// and the callback records what it was offered in offered, current and asked. The tests read those
// members and the core's own globals afterwards.
class ModuleChoice : public runtest::SourceRunCore {
 protected:
  // The callback holds references to locals of the function that set it, so it is dropped before
  // the base class tears the core down.
  void TearDown() override {
    driver.answer = nullptr;
    runtest::SourceRunCore::TearDown();
  }
  // A failed ASSERT here leaves only this helper, and the calling test goes on. The check for more
  // than two modules is what lets the stepping test expect at least three names.
  void LoadLines() {
    ObjectKind = 1;
    Command("L " + FixturePath("dwarf/lines_v850.elf"));
    ASSERT_EQ(0u, LoadResult);
    ASSERT_GT(ModuleCount, 2);
  }
  // F1 with the dialog answered by choosing the module named choose
  // (nothing: Cancel); the names the dialog offered, its current one.
  void PickModule(const std::string& choose) {
    offered.clear();
    current.clear();
    asked = 0;
    // Requests with another code return false and are not counted. The lambda captures choose by
    // reference, so it must not outlive this call.
    driver.answer = [&](u16 code, RequestParams& p) {
      if (code != RequestModuleDialog) return false;
      ++asked;
      ModuleChoiceList* list = p.module.list;
      if (!list) return true;
      // Set before the search, so a name missing from the list ends like Cancel.
      list->chosen = NoModuleChosen;
      for (u32 i = 0; i < list->count; ++i) {
        char name[260];
        // The list's entries are module numbers, while chosen and current are positions in the
        // list.
        CopySourceFileName(static_cast<u16>(list->modules[i]), name, sizeof name);
        offered.push_back(name);
        if (i == list->current) current = name;
        if (!choose.empty() && strcasecmp(name, choose.c_str()) == 0) list->chosen = i;
      }
      return true;
    };
    driver.SendKey(0, kF1, 0);
    driver.answer = nullptr;
  }
  // The line's address follows ModuleCount, for example 0x120 when the count is 2. The caller runs
  // FinishModules once after the last module.
  void HandModule(const char* name, const char* dir) {
    ASSERT_EQ(0, BeginModule(name, dir));
    ASSERT_EQ(0, AddLine(1, 0x100 + 0x10 * ModuleCount));
    EndModule();
  }
  std::vector<std::string> offered;
  std::string current;
  int asked = 0;
};

TEST_F(ModuleChoice, TheChosenModuleIsShownFromItsFirstLine) {
  LoadLines();
  ASSERT_EQ(2, CodeViewMode);
  // Copied, because the choice below changes CurrentSourceFile.
  const std::string shown = CurrentSourceFile;
  PickModule("sjis.c");
  ASSERT_EQ(1, asked);
  std::vector<std::string> sorted = offered;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, offered) << "by file name";
  EXPECT_EQ(ModuleCount, offered.size());
  EXPECT_EQ(0, strcasecmp(shown.c_str(), current.c_str())) << "the module shown is the current one";
  EXPECT_EQ(0, strcasecmp("sjis.c", CurrentSourceFile));
  EXPECT_EQ(2, CodeViewMode);
  EXPECT_EQ(2, SourceStepMode);
  EXPECT_EQ("0001|", driver.Row(0).substr(0, 5));

  // Cancel leaves the view as it is
  const std::string row = driver.Row(3);
  PickModule("");
  EXPECT_EQ(1, asked);
  EXPECT_EQ(0, strcasecmp("sjis.c", CurrentSourceFile));
  EXPECT_EQ(row, driver.Row(3));

  // in disassembly even the current module is shown again in source
  Command("U " + std::to_string(0));
  ASSERT_EQ(1, CodeViewMode);
  PickModule("sjis.c");
  EXPECT_EQ(2, CodeViewMode);
  EXPECT_EQ("0001|", driver.Row(0).substr(0, 5));
}

TEST_F(ModuleChoice, EqualNamesTheHigherModuleFirstShiftJisBeforeAscii) {
  ResetDebugInfoStore();
  DirectoryNamesFlag = 1;  // the same file name in three directories
  const char* modules[][2] = {
      {"b.c", "/one"}, {"a.c", "/one"}, {"b.c", "/two"}, {"\x83\x65\x83\x58\x83\x67.c", "/one"}, {"b.c", "/three"}};
  // The order of the calls gives the module numbers: the three b.c are 0, 2 and 4, a.c is 1 and
  // the Shift-JIS name is 3. That name's first byte, 0x83, lies above 'A', so comparing unsigned
  // bytes would put it last instead of first.
  for (const auto& m : modules) HandModule(m[0], m[1]);
  FinishModules();
  std::vector<int> order;
  driver.answer = [&](u16 code, RequestParams& p) {
    if (code != RequestModuleDialog || !p.module.list) return false;
    for (u32 i = 0; i < p.module.list->count; ++i) order.push_back(p.module.list->modules[i]);
    p.module.list->chosen = NoModuleChosen;
    return true;
  };
  driver.RunInCore([] { SelectModule(); });
  driver.answer = nullptr;
  // "B.C" three times: the higher module number first
  EXPECT_EQ((std::vector<int>{3, 1, 4, 2, 0}), order);
}

TEST_F(ModuleChoice, FileNamesLoseTheirDirectoryWhenNamesCarryOne) {
  ResetDebugInfoStore();
  DirectoryNamesFlag = 1;
  ASSERT_EQ(0, BeginModule("probe.c", "/usr/src/probe"));
  ASSERT_EQ(0, AddLine(1, 0x100));
  EndModule();
  FinishModules();
  char stored[260], name[260];
  ASSERT_NE(nullptr, ModuleAt(0));
  NameText(ModuleAt(0)->name, stored, sizeof stored);
  ASSERT_NE(nullptr, std::strchr(stored, '\\')) << stored;
  // The result counts the terminating zero: 7 characters and 1 make 8.
  EXPECT_EQ(sizeof "PROBE.C", CopySourceFileName(0, name, sizeof name));
  EXPECT_STREQ("PROBE.C", name);
  EXPECT_EQ(0u, CopySourceFileName(7, name, sizeof name)) << "no such module";
  EXPECT_STREQ("", name);
  char small[4];
  // Four bytes hold three characters and the zero, so the name is cut, not overrun.
  CopySourceFileName(0, small, sizeof small);
  EXPECT_STREQ("PRO", small);
}

TEST_F(ModuleChoice, ShiftHomeStepsToTheNextModuleAndWrapsAround) {
  LoadLines();
  CodeViewFocus = 1;
  std::vector<std::string> seen = {CurrentSourceFile};
  // The bound ends the loop even if the first module never comes round again. With three readable
  // modules the third step returns to the first and breaks, leaving three names in seen.
  for (u32 i = 0; i < ModuleCount; ++i) {
    driver.SendKey(0, kHome, kShift);
    if (seen[0] == CurrentSourceFile) break;
    seen.push_back(CurrentSourceFile);
  }
  // every readable module once, then the first again
  EXPECT_EQ(seen[0], std::string(CurrentSourceFile));
  EXPECT_GE(seen.size(), 3u);
  // Comparing all pairs also catches a cycle among later modules that bypasses the first.
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
  EXPECT_EQ(2, CodeViewMode);
}

}  // namespace
