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
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <cstring>

#include "core/commands/builtin_table.h"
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

// The index shows the topic the help shows: after a search that hid it, a
// topic opened by a context or by a link is selected, the search cleared.
TEST_F(HelpViewerTest, TheIndexSelectsTheTopicShown) {
  THelpViewer* viewer = HelpViewer();
  auto* search = viewer->findChild<QLineEdit*>("HelpSearch");
  auto selectedTopic = [&] {
    QListWidgetItem* item = viewer->Keywords()->currentItem();
    return item && !item->isHidden() ? item->data(Qt::UserRole).toString() : QString();
  };
  search->setText("BP");
  viewer->Keywords()->setCurrentRow(0);
  ShowHelpTopic(1153);  // the states dialog's Help
  EXPECT_EQ(viewer->CurrentTopic(), "dialogs.html#dlg_states");
  EXPECT_EQ(selectedTopic(), "dialogs.html#dlg_states");
  EXPECT_TRUE(search->text().isEmpty());
  TypeLine("HELP BP");
  Tick();
  EXPECT_EQ(selectedTopic(), "commands.html#cmd_BP");
  viewer->Browser()->setSource(QUrl("windows.html#win_break"));  // a link followed
  EXPECT_EQ(viewer->CurrentTopic(), "windows.html#win_break");
  EXPECT_EQ(selectedTopic(), "windows.html#win_break");
}

// The search narrows the index to the keywords that hold the text and to
// the topics whose text holds it; Enter opens a keyword match first.
TEST_F(HelpViewerTest, TheSearchFindsKeywordsAndTopicTexts) {
  THelpViewer* viewer = HelpViewer();
  auto* search = viewer->findChild<QLineEdit*>("HelpSearch");
  auto shownTopics = [&] {
    QStringList topics;
    for (int i = 0; i < viewer->Keywords()->count(); ++i)
      if (!viewer->Keywords()->item(i)->isHidden()) topics << viewer->Keywords()->item(i)->data(Qt::UserRole).toString();
    return topics;
  };
  search->setText("パスカウント");  // no keyword: the topics that tell of it
  QStringList topics = shownTopics();
  EXPECT_TRUE(topics.contains("commands.html#cmd_BP")) << topics.join(",").toStdString();
  EXPECT_TRUE(topics.contains("dialogs.html#dlg_breakpoint"));
  EXPECT_FALSE(topics.contains("commands.html#cmd_D"));
  search->setText("ブレークウィンドウ");
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_EQ(viewer->CurrentTopic(), "windows.html#win_break");
  search->setText("ﾒﾓﾘ");  // a window's half-width name
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_EQ(viewer->CurrentTopic(), "windows.html#win_memory");
}

// Every built-in command has a topic of its own in Japanese, with its
// syntax, and HELP with its name opens it.
TEST_F(HelpViewerTest, EveryCommandHasItsTopic) {
  THelpViewer* viewer = HelpViewer();
  for (u32 i = 0; i < BuiltinCommandCount; ++i) {
    const char* entry = BuiltinCommandTable[i];
    const char* end = std::strchr(entry, '\r');
    ASSERT_TRUE(end);
    const std::string name(entry + 1, end);
    const u8 code = static_cast<u8>(end[1]);
    if (code < 0x80) continue;  // a text macro (Q runs EXIT)
    const QString topic = viewer->TopicOf(4000 + code - 0x80);
    EXPECT_TRUE(topic.startsWith("commands.html#cmd_")) << name;
    EXPECT_TRUE(HelpTopicExists(topic)) << name;
    viewer->Browser()->setSource(QUrl(topic));
    EXPECT_TRUE(viewer->Browser()->toPlainText().contains("書式")) << name;
    // HELP opens it, or for the macro keywords the list of commands that
    // leads to it
    TypeLine("HELP " + name);
    Tick();
    EXPECT_TRUE(viewer->CurrentTopic() == topic || viewer->CurrentTopic() == "commands.html") << name;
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
