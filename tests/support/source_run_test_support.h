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
#include "tests/support/run_test_support.h"

namespace runtest {
class SourceRunCore : public RunCore {
 protected:
  void SetUp() override {
    RunCore::SetUp();
    ResetSourceReader();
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
