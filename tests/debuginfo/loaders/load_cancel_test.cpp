// Esc is heard while the DWARF reader works through a large program's
// entries and location lists, which reads nothing more from the file: the
// progress dialog that the menu's load opens is given its turns, and a
// cancel there ends the load before the reading is through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/console/progress_display.h"
#include "core/program/load_driver.h"
#include "core/runtime/progress_state.h"
#include "core/runtime/startup_options.h"
#include "core/session/exec_gui_request.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/scope_records.h"
#include "tests/support/emulator_test_support.h"

namespace {

constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 0\r\nINIT_SP FFEF00\r\n";
const std::string kFixtures = std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/";

// The dialog the test plays: the user presses Esc as soon as the reader has
// made scope records, which it does only once the whole file is read.
u32 RecordsAtCancel = 0;
u32 TurnsWhileReading = 0;
bool OpenDialog(const char*) { return true; }
void ShowDialog(int) {
  if (ScopeCount == 0) return;
  ++TurnsWhileReading;
  if (ProgressCancelled) return;
  RecordsAtCancel = ScopeCount;
  ProgressCancelled = 1;
}
void CloseDialog() { ProgressState = 0; }

class LoadCancel : public emutest::EmulatorCore {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCore(kConfig));
    ObjectKind = 1;  // "-XC"
    std::filesystem::copy_file(kFixtures + "big_4000.elf", directory_ + "/big_4000.elf");
    driver.clockStepPerRead = 20;  // a busy core sees time pass
  }
  void TearDown() override {
    ProgressDialog = ProgressDialogCalls{nullptr, nullptr, nullptr};
    ObjectKind = 16;
    LoadFileName[0] = 0;
    LoadFileGiven = 0;
    emutest::EmulatorCore::TearDown();
    ResetDebugInfoStore();
  }
};

TEST_F(LoadCancel, EscDuringTheDebugInformationEndsTheLoad) {
  // The whole program's scope records, loaded without a cancel.
  ASSERT_EQ(0, ExecGuiRequest("L big_4000.elf", 2));
  ASSERT_EQ(0u, LoadResult);
  const u32 whole = ScopeCount;
  ASSERT_GT(whole, 10000u);
  ResetDebugInfoStore();
  ProgressDialog = ProgressDialogCalls{OpenDialog, ShowDialog, CloseDialog};
  RecordsAtCancel = 0;
  TurnsWhileReading = 0;
  ExecGuiRequest("L big_4000.elf", 2);
  EXPECT_EQ(1u, LoadResult);
  EXPECT_GT(TurnsWhileReading, 0u);
  EXPECT_GT(RecordsAtCancel, 0u);
  EXPECT_LT(RecordsAtCancel, whole / 2) << "Esc was heard only after the reading";
  EXPECT_EQ(0u, ScopeCount);  // a cancelled load leaves the store empty
}

}  // namespace
