// The CPU environment dialog on the simulated target: it shows the
// emulator's settings, OK writes what the controls say, and a record that
// cannot be read never leads to a write.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "core/target/emulator_interface.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/env_dialog.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

class EnvDialog : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
  }
  static ZynEnvRec Read() {
    ZynChipRec chip{};
    ZynEnvRec env{};
    EXPECT_EQ(0u, EmuGetEnv(&chip, &env));
    return env;
  }
};

TEST_F(EnvDialog, RoundTripsTheTargetsSettings) {
  const ZynEnvRec before = Read();
  {
    TEnvDlg dialog(nullptr);
    ASSERT_TRUE(dialog.ReadOk());
    const ZynEnvRec shown = dialog.Record();
    EXPECT_EQ(before.sizes, shown.sizes);
    EXPECT_EQ(before.masks, shown.masks);
    EXPECT_EQ(before.wait, shown.wait);
    EXPECT_EQ(before.cpu_mode, shown.cpu_mode);
    SaveGrab(&dialog, "env_dialog");
    // new settings through the controls
    dialog.findChild<QComboBox*>("combo106")->setCurrentIndex(3);
    auto* nmi = dialog.findChild<QCheckBox*>("check114");
    nmi->setChecked(!nmi->isChecked());
    dialog.findChild<QComboBox*>("combo104")->setCurrentText("8K");
    dialog.findChild<QPushButton*>("ok")->click();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
  }
  const ZynEnvRec after = Read();
  EXPECT_EQ(3, after.wait);
  EXPECT_EQ(before.masks ^ 0x04, after.masks);
  EXPECT_EQ(10, (after.sizes >> 4) & 0xF) << "8K is RAM code 10";
  // and the dialog opened again shows them
  TEnvDlg again(nullptr);
  EXPECT_EQ(after.sizes, again.Record().sizes);
  EXPECT_EQ(after.masks, again.Record().masks);
  EXPECT_EQ(after.wait, again.Record().wait);
}

TEST_F(EnvDialog, AnUnreadableRecordIsNeverWritten) {
  const u32 handle = EmulatorHandle;
  EmulatorHandle = 0xDEAD;  // the library refuses every call on it
  int shown = 0;
  DialogExecHook = [&](QDialog*) {
    ++shown;
    return 0;
  };
  EXPECT_FALSE(RunEnvDialog(nullptr));
  EXPECT_EQ(0, shown) << "the dialog closes at once";
  TEnvDlg dialog(nullptr);
  EXPECT_FALSE(dialog.ReadOk());
  EXPECT_FALSE(dialog.findChild<QPushButton*>("ok")->isEnabled());
  EXPECT_EQ(0, dialog.findChild<QComboBox*>("combo102")->count());
  EmulatorHandle = handle;
}

}  // namespace
