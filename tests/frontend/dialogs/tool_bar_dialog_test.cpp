// The tool-bar dialog on the real application: Default gives the eleven
// buttons and four separators that exit writes as "Tool Bar=", the last
// entry is never deleted, Add appends without a selection and stops at the
// 63 entries the project file keeps, Up and Down at the ends do nothing,
// the WordStar keys; and the About box's texts.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "core/host/host_interface.h"
#include "core/console/banner.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/project.h"
#include "frontend/app/version_info.h"
#include "frontend/dialogs/about_dialog.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/tool_bar_dialog.h"
#include "frontend/host/qt_text.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {

class ToolBarDialog : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    WriteProject(StandardProject());
    ASSERT_EQ(Start(), -1);
  }
  void TearDown() override {
    DialogExecHook = nullptr;
    FrameTest::TearDown();
  }
  // Opens the dialog from the Settings menu; act works it, then OK or
  // Cancel is pressed.
  void RunDialog(const std::function<void(TCustomDialog*)>& act, bool ok = true) {
    DialogExecHook = [&, ok](QDialog* d) {
      auto* dialog = qobject_cast<TCustomDialog*>(d);
      if (!dialog) return static_cast<int>(QDialog::Rejected);
      act(dialog);
      SaveGrab(dialog, "tool_bar_dialog");
      if (ok)
        dialog->findChild<QPushButton*>("button1")->click();
      else
        dialog->reject();
      return dialog->result();
    };
    ASSERT_TRUE(Enabled(CmToolBarSetup));
    Action(CmToolBarSetup)->trigger();
    Settle();
  }
  static void Click(TCustomDialog* d, int id) { d->findChild<QPushButton*>(QString("button%1").arg(id))->click(); }
};

TEST_F(ToolBarDialog, DefaultGivesElevenButtonsAndFourSeparatorsAndExitWritesThem) {
  RunDialog([](TCustomDialog* d) {
    EXPECT_EQ(d->Catalogue()->count(), 29);
    EXPECT_EQ(d->Catalogue()->item(0)->text(), "- ｾﾊﾟﾚｰﾀ -");
    EXPECT_EQ(d->Buttons()->count(), 8) << "the project's list";
    Click(d, 103);
    const std::vector<int> ids = d->Buttons()->Commands();
    EXPECT_EQ(ids.size(), 15u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), -1), 4);
    EXPECT_EQ(d->Buttons()->currentRow(), 0);
    EXPECT_EQ(d->Description()->text(), CommandHint(CmLoad));
  });
  EXPECT_EQ(Frame()->App()->ToolBar(0)->actions().size(), 15);
  Exit(HostAnswerOk);
  EXPECT_NE(ProjectBytes().find("Tool Bar=5,406,407,-1,411,413,414,415,416,-1,422,423,-1,419,-1,420\r\n"),
            std::string::npos);
}

TEST_F(ToolBarDialog, ListEditsAtTheirLimits) {
  RunDialog([](TCustomDialog* d) {
    TToolListBox* list = d->Buttons();
    // Up on the first item and Down on the last do nothing
    list->setCurrentRow(0);
    Click(d, 106);
    EXPECT_EQ(list->CommandAt(0), 406);
    list->setCurrentRow(list->count() - 1);
    Click(d, 107);
    EXPECT_EQ(list->CommandAt(list->count() - 1), 416);
    // Down moves one place and keeps it selected
    list->setCurrentRow(0);
    list->setFocus();
    Click(d, 107);
    EXPECT_EQ(list->CommandAt(1), 406);
    EXPECT_EQ(list->currentRow(), 1);
    // deleting down to one item leaves it; Delete (and Ctrl+G) then do nothing
    while (list->count() > 1) {
      list->setCurrentRow(0);
      QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
    }
    Click(d, 105);
    EXPECT_EQ(list->count(), 1);
    // Add without a selection appends; separators any number of times
    list->setCurrentRow(-1);
    d->Catalogue()->setCurrentRow(1);  // the user picks the separator in the catalogue
    d->Catalogue()->setCurrentRow(0);
    Click(d, 104);
    Click(d, 104);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->CommandAt(2), -1);
    // the project file keeps 63 entries: more are refused
    for (int i = 0; i < 80; ++i) Click(d, 104);
    EXPECT_EQ(list->count(), 63);
  });
  int n = 0;
  while (Project.settings.toolBarButtons[n] != -2) ++n;
  EXPECT_EQ(n, 63);
}

TEST_F(ToolBarDialog, CancelKeepsTheListAndWordStarKeysMoveTheCatalogue) {
  RunDialog(
      [](TCustomDialog* d) {
        TToolListBox* catalogue = d->Catalogue();
        catalogue->setFocus();
        catalogue->setCurrentRow(0);
        QTest::keyClick(catalogue, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(catalogue->currentRow(), 1);
        QTest::keyClick(catalogue, Qt::Key_C, Qt::ControlModifier);
        EXPECT_GT(catalogue->currentRow(), 1);
        QTest::keyClick(catalogue, Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(catalogue->currentRow(), 1) << "a page back";
        QTest::keyClick(catalogue, Qt::Key_G, Qt::ControlModifier);  // no delete in the catalogue
        EXPECT_EQ(catalogue->count(), 29);
        Click(d, 103);
      },
      false);
  EXPECT_EQ(Project.settings.toolBarButtons[8], -2) << "Cancel wrote nothing";
}

// The lists' labels show their letters underlined, not as "&": each label
// takes the keyboard to its list.
TEST_F(ToolBarDialog, ListLabelsLeadToTheirLists) {
  RunDialog(
      [](TCustomDialog* d) {
        auto* catalogueLabel = d->findChild<QLabel*>("label101");
        auto* buttonsLabel = d->findChild<QLabel*>("label102");
        ASSERT_TRUE(catalogueLabel && buttonsLabel);
        EXPECT_EQ(catalogueLabel->buddy(), d->Catalogue());
        EXPECT_EQ(buttonsLabel->buddy(), d->Buttons());
      },
      false);
}

TEST_F(ToolBarDialog, AboutBoxShowsTheVersionRecord) {
  QString texts[3];
  DialogExecHook = [&texts](QDialog* d) {
    auto* about = qobject_cast<TAboutDlg*>(d);
    for (int i = 0; about && i < 3; ++i) texts[i] = about->Text(100 + i)->text();
    return static_cast<int>(QDialog::Accepted);
  };
  Action(CmAbout)->trigger();
  EXPECT_TRUE(texts[0].startsWith("KESTRAM")) << texts[0].toStdString();
  EXPECT_FALSE(texts[0].contains('"')) << "quotes are taken out of the product name";
  EXPECT_FALSE(texts[1].isEmpty());
  EXPECT_FALSE(texts[2].isEmpty());
  // the start-up banner took the same texts
  EXPECT_EQ(QString(BannerProduct), texts[0]);
  EXPECT_EQ(QString(BannerVersion), texts[1]);
  EXPECT_EQ(QString(BannerLegalNotice), texts[2]);
  // a record without a value leaves its field empty
  const VersionValue partial[] = {{"\\StringFileInfo\\040904b0\\FileVersion", "9.9"}};
  KSVer version(partial, 1, 0x040904B0);
  TAboutDlg dialog(nullptr, version);
  EXPECT_TRUE(dialog.Text(100)->text().isEmpty());
  EXPECT_EQ(dialog.Text(101)->text(), "9.9");
  EXPECT_TRUE(dialog.Text(102)->text().isEmpty());
}

}  // namespace
