// A program whose source file is saved in UTF-8, as GCC and today's
// editors write it: the code window shows its Japanese in Shift-JIS, a
// character without a Shift-JIS form as the stand-in, and the find dialog
// and the cursor work on the text shown.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/console/text_screen.h"
#include "core/runtime/code_view_state.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_client.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {

class Utf8SourceView : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    const std::string demo = std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/";
    for (const char* name : {"demo.elf", "crt0.S"}) std::filesystem::copy_file(demo + name, dir + "/" + name);
    // demo.c with two of its comments in Japanese, saved in UTF-8
    std::ifstream in(demo + "demo.c");
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    Replace(source, "/* The square of a value. */", "/* 値を二乗します。 */");
    Replace(source, "/* Fills the table and keeps the statistics up to date. */", "/* 表を埋めます（café） */");
    std::ofstream(dir + "/demo.c", std::ios::binary) << source;
    WriteProject(StandardProject());
    ASSERT_EQ(Start({"-XC", "demo.elf"}), -1);
    code = AsCodeWindow(WindowOfKind(KindCode));
    ASSERT_TRUE(code);
    ASSERT_EQ(2, CodeViewMode) << "the demo is shown in the source view";
  }
  void ShowTop() {
    Frame()->Client()->setActiveSubWindow(code);
    code->View()->setFocus();
    code->ViewFocusIn();
    Action(CmViewTop)->trigger();
    Settle();
  }
  void TearDown() override {
    DialogExecHook = nullptr;
    FrameTest::TearDown();
  }
  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    text.replace(at, from.size(), to);
  }
  std::string RowOf(int row) const {
    const int length = code->FetchRow(row);
    return FromCp932(std::string_view(RowTextBuffer, length)).toStdString();
  }
  int RowStarting(const std::string& prefix) const {
    for (int r = 0; r < code->Rows(); ++r)
      if (RowOf(r).rfind(prefix, 0) == 0) return r;
    return -1;
  }

  TCODEWindow* code = nullptr;
};

TEST_F(Utf8SourceView, JapaneseCommentsShowAndAreFound) {
  ShowTop();
  EXPECT_GE(RowStarting("0016|/* 値を二乗します。 */"), 0) << RowOf(15);
  SaveGrab(code->View(), "code_utf8_source");

  // the find dialog finds the Japanese as typed, and the cursor stands on it
  DialogExecHook = [](QDialog* d) {
    d->findChild<QComboBox*>("combo101")->setEditText("埋め");
    d->findChild<QPushButton*>("ok")->click();
    return d->result();
  };
  QTest::keyClick(code->View(), Qt::Key_F4);
  Settle();
  Tick(2);
  DialogExecHook = nullptr;
  const int row = RowStarting("0022|");
  ASSERT_GE(row, 0);
  EXPECT_EQ("0022|/* 表を埋めます（caf〓） */", RowOf(row)) << "no Shift-JIS form: the stand-in";
  EXPECT_EQ(row, CodeViewCursorRow);
  EXPECT_EQ(5 + 7, CodeViewCursorColumn) << "on the match, after \"/* 表を\" (7 cells)";
  code->FetchRow(row);
  EXPECT_EQ(32, RowAttrBuffer[5 + 9]) << "the match is marked behind the cursor's character";
  EXPECT_EQ(32, RowAttrBuffer[5 + 10]);
  SaveGrab(code->View(), "code_utf8_source_find");
}

// The encoding is looked at again when the program is loaded again: the
// user saved the source in Shift-JIS, rebuilt and loads it.
TEST_F(Utf8SourceView, AReloadTakesTheSourceAsItIsNow) {
  ShowTop();
  ASSERT_GE(RowStarting("0016|/* 値を二乗します。 */"), 0);
  std::ifstream in(dir + "/demo.c", std::ios::binary);
  std::stringstream utf8;
  utf8 << in.rdbuf();
  in.close();
  std::string sjis = ToCp932(QString::fromStdString(utf8.str()));
  Replace(sjis, ToCp932("（café）"), ToCp932("（カフェ）"));
  std::ofstream(dir + "/demo.c", std::ios::binary) << sjis;
  TypeLine("L demo.elf");
  Tick(2);
  TypeLine("V Square");
  Tick(2);
  const int row = RowStarting("0022|");
  ASSERT_GE(row, 0);
  EXPECT_EQ("0022|/* 表を埋めます（カフェ） */", RowOf(row));
  SaveGrab(code->View(), "code_sjis_source_reloaded");
}

}  // namespace
