// A program load from the menu: the progress dialog over the main window
// grows to 100 %, a cancel in the middle leaves no symbols and says so,
// and while it is open the core is never resumed from the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <filesystem>

#include "core/runtime/coroutine.h"
#include "core/runtime/progress_state.h"
#include "debuginfo/store/global_symbols.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/progress_dialog.h"
#include "frontend/windows/tmain_window.h"
#include "frontend/windows/window_table.h"
#include "core/keys/line_editor.h"
#include "frontend/host/qt_text.h"
#include "resources/string_table.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {

class LoadProgressDialog : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    for (const char* name : {"big_1000.elf", "dbg_v850_O0.elf"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/tests/fixtures/debuginfo/" + name,
                                 dir + "/" + name);
    WriteProject(StandardProject());
    ASSERT_EQ(Start({"-XC"}), -1);
  }
  void TearDown() override {
    ProgressShownHook = nullptr;
    FrameTest::TearDown();
  }
  static bool HasSymbol(const char* name) {
    u32 address = 0;
    return LookupSymbolAddress(name, &address) != 0;
  }
};

TEST_F(LoadProgressDialog, MenuLoadShowsTheDialogUpToOneHundredPercent) {
  std::vector<int> shown;
  QString title, lastText;
  bool resumedInside = false;
  ProgressShownHook = [&](TProgressDialog* dialog, int percent) {
    shown.push_back(dialog->Percent());
    title = dialog->windowTitle();
    lastText = dialog->PercentText();
    if (percent == 50 || shown.size() == 2) {
      // a heartbeat and a key for the command window while the load runs:
      // the core is not resumed, the key goes nowhere
      const u32 before = HeartbeatTick;
      RunHeartbeat();
      if (TMainWindow* command = AsConsole(CommandWindow)) QTest::keyClicks(command->View(), "Z");
      resumedInside = HeartbeatTick != before || LineEditorState.length != 0;
      SaveGrab(dialog, "progress_dialog");
    }
  };
  Frame()->App()->LoadProgramCommand(QString::fromStdString(dir + "/big_1000.elf"), false);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 100);
  EXPECT_EQ(lastText, "100 %");
  EXPECT_EQ(title, "big_1000.elf");
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_FALSE(resumedInside);
  Tick(2);
  EXPECT_EQ(LineEditorState.length, 0u) << "the key typed during the load reached the command line";
  EXPECT_EQ(OpenProgressDialogWindow(), nullptr) << "closed after the load";
  EXPECT_EQ(ProgressState, 0);
  EXPECT_TRUE(HasSymbol("main"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LoadProgressDialog, EscapeInTheMiddleCancelsAndLeavesNoSymbols) {
  Frame()->App()->LoadProgramCommand(QString::fromStdString(dir + "/dbg_v850_O0.elf"), false);
  ASSERT_TRUE(HasSymbol("main"));
  EXPECT_TRUE(boxes.empty()) << "the system-call entry found is no load error";
  int updates = 0;
  ProgressShownHook = [&](TProgressDialog* dialog, int) {
    if (++updates == 2) QTest::keyClick(dialog, Qt::Key_Escape);
  };
  Frame()->App()->LoadProgramCommand(QString::fromStdString(dir + "/big_1000.elf"), false);
  EXPECT_EQ(updates, 2) << "the load stopped at the cancel";
  EXPECT_FALSE(HasSymbol("main")) << "the store is left empty";
  ASSERT_EQ(boxes.size(), 1u) << "no load error besides";
  EXPECT_EQ(boxes[0].text, ResText(742));
  EXPECT_EQ(OpenProgressDialogWindow(), nullptr);
  // the next load is not taken for a cancelled one
  boxes.clear();
  ProgressShownHook = nullptr;
  Frame()->App()->LoadProgramCommand(QString::fromStdString(dir + "/dbg_v850_O0.elf"), false);
  EXPECT_TRUE(HasSymbol("main"));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
