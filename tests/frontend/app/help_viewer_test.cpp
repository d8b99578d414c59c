// The help set in the help window: the Help menu's contents and keyword
// search, HELP with a command, F1 in a dialog; every context the program
// asks for has a topic, and every topic link leads somewhere.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>

#include "core/host/host_interface.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/host/help_viewer.h"
#include "frontend/host/qt_host_interface.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {

class HelpViewerTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    WriteProject(StandardProject());
    ASSERT_EQ(Start(), -1);
    HostInterface.showHelp = [](u32 context) { ShowHelpTopic(context); };
    ASSERT_TRUE(HelpViewer()) << "the help set is beside the program";
  }
};

TEST_F(HelpViewerTest, MenuCommandAndDialogOpenTheirTopics) {
  THelpViewer* viewer = HelpViewer();
  Action(CmHelpContents)->trigger();
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->CurrentTopic(), "index.html");
  EXPECT_TRUE(viewer->Browser()->toPlainText().contains("KESTRAM"));
  TypeLine("HELP L");
  Tick();
  EXPECT_EQ(viewer->CurrentTopic(), "commands.html#cmd_L");
  SaveGrab(viewer, "help_viewer");
  ShowHelpTopic(1127);  // the tool-bar dialog's Help
  EXPECT_EQ(viewer->CurrentTopic(), "dialogs.html#dlg_toolbar");
  Action(CmHelpSearch)->trigger();
  viewer->findChild<QLineEdit*>("HelpSearch")->setText("BP");
  int shown = 0;
  for (int i = 0; i < viewer->Keywords()->count(); ++i) shown += viewer->Keywords()->item(i)->isHidden() ? 0 : 1;
  EXPECT_GE(shown, 1);
  EXPECT_LT(shown, viewer->Keywords()->count());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpViewerTest, EveryContextAndLinkHasItsTopic) {
  THelpViewer* viewer = HelpViewer();
  // the contexts the program asks for
  for (unsigned context : {1002u, 2017u, 2053u, 1015u, 1127u, 1166u, 1109u, 1088u, 1094u})
    EXPECT_TRUE(HelpTopicExists(viewer->TopicOf(context))) << context;
  // every built-in command's help index
  for (const char* command : {"L", "G", "T", "P", "BP", "D", "E", "W", "K", "U", "X", "TRC", "SYSC"}) {
    TypeLine(std::string("HELP ") + command);
    Tick();
    EXPECT_EQ(viewer->CurrentTopic().section('#', 1), QString("cmd_") + command) << command;
  }
  // every link of every page
  const QRegularExpression link("href=\"([^\"]+)\"");
  for (const QString& page : QDir(HelpDirectory()).entryList({"*.html"})) {
    QFile f(HelpDirectory() + page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = link.globalMatch(text); it.hasNext();) {
      const QString target = it.next().captured(1);
      EXPECT_TRUE(HelpTopicExists(target)) << page.toStdString() << " -> " << target.toStdString();
    }
  }
}

// The help window is a window of its own (a dialog that blocks the frame
// leaves it usable) but goes when the frame ends.
TEST_F(HelpViewerTest, TheHelpWindowGoesWithTheFrame) {
  QPointer<THelpViewer> viewer = HelpViewer();
  ShowHelpTopic(1153);
  ASSERT_TRUE(viewer && viewer->isVisible());
  EXPECT_EQ(nullptr, viewer->parentWidget());
  Exit(HostAnswerOk);
  EXPECT_FALSE(FrameOpen());
  EXPECT_TRUE(!viewer || !viewer->isVisible()) << "no window is left open";
}

}  // namespace
