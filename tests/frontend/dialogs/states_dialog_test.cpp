// The states dialog: Settings ▸ Options and the core's request open it; it
// shows and sets whether names compare with regard to case (the execution
// modes are shown but not offered); Cancel changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/runtime/front_end_protocol.h"
#include "debuginfo/store/global_symbols.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/states_dialog.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

class StatesDialog : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
  }
  void TearDown() override {
    CaseSensitiveNames = 1;
    DataWindowTest::TearDown();
  }
  // Opens the dialog by the way given; the box is ticked or not, then OK
  // (or Cancel); what the dialog showed first.
  struct Shown {
    bool ticked = false;
    bool modesOffered = true;
    QString caption;
  };
  Shown Run(const std::function<void()>& open, bool tick, bool ok) {
    Shown shown;
    DialogExecHook = [&](QDialog* d) {
      ++dialogs;
      shown.caption = d->windowTitle();
      auto* box = d->findChild<QCheckBox*>("check105");
      shown.ticked = box->isChecked();
      shown.modesOffered = false;
      for (const char* mode : {"radio101", "radio102", "radio103"})
        shown.modesOffered |= d->findChild<QRadioButton*>(mode)->isEnabled();
      box->setChecked(tick);
      SaveGrab(d, "states_dialog");
      d->findChild<QPushButton*>(ok ? "ok" : "cancel")->click();
      return d->result();
    };
    open();
    DialogExecHook = nullptr;
    return shown;
  }
  static bool Found(const char* name) {
    u32 address = 0;
    return LookupSymbolAddress(name, &address) != 0;
  }
};

TEST_F(StatesDialog, MenuAndCoreRequestSetTheCaseRule) {
  ASSERT_TRUE(Enabled(CmOptions));
  ASSERT_EQ(1, CaseSensitiveNames);
  ASSERT_TRUE(Found("Square"));
  EXPECT_FALSE(Found("SQUARE")) << "case counts at first";

  Shown menu = Run([&] { Action(CmOptions)->trigger(); }, false, true);
  EXPECT_EQ(1, dialogs);
  EXPECT_EQ("各種状態の設定", menu.caption.toStdString());
  EXPECT_TRUE(menu.ticked);
  EXPECT_FALSE(menu.modesOffered);
  EXPECT_EQ(0, CaseSensitiveNames);
  EXPECT_TRUE(Found("SQUARE")) << "names now match whatever their case";

  // the core's request (the OPTION key) opens the same dialog
  auto request = [] {
    GuiRequest = RequestOptionDialog;
    DispatchGuiRequest();
  };
  Shown cancelled = Run(request, true, false);
  EXPECT_EQ(2, dialogs);
  EXPECT_FALSE(cancelled.ticked);
  EXPECT_EQ(0, CaseSensitiveNames) << "Cancel changes nothing";
  Run(request, true, true);
  EXPECT_EQ(1, CaseSensitiveNames);
  EXPECT_FALSE(Found("SQUARE"));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
