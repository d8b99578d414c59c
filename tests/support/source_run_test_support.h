// The core running a compiled program with its source lines: the reader,
// the DWARF sections, the store and the source options put back after each
// test.
#pragma once
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/debug_info_store.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_test_support.h"

namespace runtest {
class SourceRunCore : public RunCore {
 protected:
  void SetUp() override {
    RunCore::SetUp();
    ResetSourceReader();
  }
  // The DWARF probe program loaded with its source lines ("-XC") and traced
  // to main, where the code area shows its source.
  void LoadProbeToMain() {
    std::string error;
    ASSERT_TRUE(image.LoadFile(FixturePath("dwarf/probe_v850_O0.elf"), &error)) << error;
    ObjectKind = 1;
    Command("L " + FixturePath("dwarf/probe_v850_O0.elf"));
    ASSERT_EQ(0u, LoadResult);
    Command("T");
    ASSERT_EQ(Symbol("_main"), ProgramCounter);
    ASSERT_EQ(2, CodeViewMode);
  }
  void TearDown() override {
    CodeViewFocus = 0;
    ResetSourceReader();
    ResetDwarf2Sections();
    ResetDebugInfoStore();
    SourceStepMode = 0;
    ObjectKind = 16;
    DirectoryNamesFlag = 0;
    LoadFileName[0] = 0;
    RunCore::TearDown();
  }
};
}  // namespace runtest
