// Every dialog's Help button opens its topic of the help set (and leaves
// the dialog open); the topics are there.
#include <gtest/gtest.h>

#include <QListWidget>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/break_point_dialog.h"
#include "frontend/dialogs/code_line_dialog.h"
#include "frontend/dialogs/env_dialog.h"
#include "frontend/dialogs/event_dialogs.h"
#include "frontend/dialogs/find_dialog.h"
#include "frontend/dialogs/hist_sym_ext_dialog.h"
#include "frontend/dialogs/history_dialogs.h"
#include "frontend/dialogs/ins_watch_string_dialog.h"
#include "frontend/dialogs/inspect_dialogs.h"
#include "frontend/dialogs/memory_dialogs.h"
#include "frontend/dialogs/module_dialog.h"
#include "frontend/dialogs/reg_set_dialog.h"
#include "frontend/dialogs/setup_color_dialog.h"
#include "frontend/dialogs/states_dialog.h"
#include "frontend/dialogs/tool_bar_dialog.h"
#include "frontend/dialogs/trace_mode_dialog.h"
#include "frontend/host/help_viewer.h"
#include "frontend/host/qt_host_interface.h"
#include "frontend/windows/window_kinds.h"
#include "tests/frontend/support/data_window_test_support.h"

namespace {

// Opens each listed dialog in turn, clicks its Help button and compares the topic in the help
// viewer with the expected one; a second test presses F1 in a modal dialog and clicks in the help
// window. The fixture finds the Help button by its role and owns the history list that several
// dialogs take by pointer. A factory in the table either returns a dialog for the loop to click
// and delete, or runs it through DialogExecHook and returns null because the click has already
// happened. Both ways end in the one viewer, so its topic is reset before each case.
class DialogHelpTest : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
    // A fatal failure in SetUp skips the test body, so the tests can use the viewer without a null
    // check.
    ASSERT_TRUE(HelpViewer()) << "the help set is beside the program";
  }
  static QAbstractButton* HelpButton(QDialog* d) {
    // Goes by button role, so the label does not matter. The first match wins; without one the
    // result is null and the caller has to check it.
    for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::HelpRole) return b;
    return nullptr;
  }
  // The dialogs receive this list's address, so it has to outlive them; as a member it does.
  QStringList history;
};

TEST_F(DialogHelpTest, EveryHelpButtonOpensItsTopic) {
  QWidget* owner = MainFrame;
  // The two records differ only in historyLines: 1 leads HistSymExtDialog to the history topic, 0
  // to the symbol topic.
  RequestParams historyChoice{}, symbolChoice{};
  historyChoice.choice.historyLines = 1;
  using Make = std::function<QDialog*()>;
  // The topic of CodeLineDialog depends on CodeViewMode while it is constructed: 2 gives the
  // source line topic, 0 the address topic. The global is changed only around the constructor and
  // put back, so later cases see the old mode. The mode is captured by value because this
  // parameter is gone when the loop calls the factory.
  auto codeLine = [&](i16 mode) {
    return [&, mode]() -> QDialog* {
      const i16 saved = CodeViewMode;
      CodeViewMode = mode;
      auto* d = new CodeLineDialog(owner);
      CodeViewMode = saved;
      return d;
    };
  };
  // Dialogs opened through their run functions are answered by the hook.
  auto viaRun = [&](std::function<void()> run) {
    // Copies run, since the parameter of viaRun no longer exists when the loop calls this factory.
    return [run]() -> QDialog* {
      DialogExecHook = [](QDialog* d) {
        QAbstractButton* help = HelpButton(d);
        EXPECT_TRUE(help);
        // ASSERT_TRUE cannot be used in a lambda that returns a value, so the check above only
        // records the failure and this test keeps the click off a null pointer.
        if (help) help->click();
        return 0;
      };
      run();
      // Takes the hook away again, so that it answers no later dialog. The null returned next
      // tells the loop that Help was already clicked.
      DialogExecHook = nullptr;
      return nullptr;
    };
  };
  const int tools[] = {-2};
  ModuleChoiceList modules{0, 0, 0, nullptr};
  struct Case {
    const char* dialog;
    Make make;
    const char* topic;  // empty: the dialog was run (and its Help clicked) by make
  } cases[] = {
      {"TOptDlg", [&] { return new TOptDlg(owner); }, "dialogs.html#dlg_states"},
      {"MemAdrDialog", [&] { return new MemAdrDialog(owner, &history, 8, nullptr); }, "dialogs.html#dlg_memoryaddress"},
      {"MemEnterDialog", [&] { return new MemEnterDialog(owner, &history, &history, nullptr); },
       "dialogs.html#dlg_memoryentry"},
      {"MemRTDialog", [&] { return new MemRTDialog(owner, &history, &history); }, "dialogs.html#dlg_realtime"},
      {"SetupColorDialog", [&] { return new SetupColorDialog(owner, KindCode); }, "dialogs.html#dlg_colour"},
      {"RegSetDialog", [&] { return new RegSetDialog(owner, "R1", &history); }, "dialogs.html#dlg_register"},
      {"HistSymExtDialog history", [&] { return new HistSymExtDialog(owner, historyChoice); },
       "dialogs.html#dlg_history"},
      {"HistSymExtDialog symbols", [&] { return new HistSymExtDialog(owner, symbolChoice); },
       "dialogs.html#dlg_symbol"},
      {"CodeLineDialog source", codeLine(2), "dialogs.html#dlg_codeline"},
      {"CodeLineDialog address", codeLine(0), "dialogs.html#dlg_codeaddress"},
      {"InsWatchString inspect", [&] { return new InsWatchString(owner, InsWatchString::Inspect); },
       "dialogs.html#dlg_inspect"},
      {"InsWatchString watch", [&] { return new InsWatchString(owner, InsWatchString::Watch); },
       "dialogs.html#dlg_watch"},
      {"ModuleDialog", [&] { return new ModuleDialog(owner, modules); }, "dialogs.html#dlg_module"},
      {"BreakPointDialog", [&] { return new BreakPointDialog(owner); }, "dialogs.html#dlg_breakpoint"},
      {"FindDialog", [&] { return new FindDialog(owner, true, false); }, "dialogs.html#dlg_find"},
      {"HistFadrDialog", [&] { return new HistFadrDialog(owner); }, "dialogs.html#dlg_framejump"},
      {"HistEventDialog", [&] { return new HistEventDialog(owner, TraceEventSettings{}); },
       "dialogs.html#dlg_triggerevents"},
      {"HistOffsetDialog", [&] { return new HistOffsetDialog(owner); }, "dialogs.html#dlg_traceoffset"},
      {"TV853TrgDlg", [&] { return new TV853TrgDlg(owner); }, "dialogs.html#dlg_addresstrigger"},
      {"TV853ABrkDlg", [&] { return new TV853ABrkDlg(owner); }, "dialogs.html#dlg_accessbreak"},
      {"TV853ATrgDlg", [&] { return new TV853ATrgDlg(owner); }, "dialogs.html#dlg_accesstrigger"},
      {"TV853STrgDlg", [&] { return new TV853STrgDlg(owner); }, "dialogs.html#dlg_rangetrigger"},
      {"TTrcModeDlg", [&] { return new TTrcModeDlg(owner); }, "dialogs.html#dlg_tracemode"},
      {"TEnvDlg", [&] { return new TEnvDlg(owner); }, "dialogs.html#dlg_cpuenvironment"},
      {"TCustomDialog", [&] { return new TCustomDialog(owner, tools, 1); }, "dialogs.html#dlg_toolbar"},
      {"InsRngDialog", viaRun([&] { RunInsRngDialog(owner, nullptr); }), "dialogs.html#dlg_range"},
      {"InsChgDialog", viaRun([&] { RunInsChgDialog(owner, nullptr); }), "dialogs.html#dlg_change"},
  };
  THelpViewer* viewer = HelpViewer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // With the viewer put back first, a click that does nothing leaves it off the expected topic,
    // whatever the previous case showed.
    ShowHelpTopic(1002);  // from the contents each time
    // Deletes the dialog at the end of each pass, also when an assertion leaves the test early.
    std::unique_ptr<QDialog> dialog(c.make());
    if (!dialog) {
      // run and answered already: its Help was clicked inside the run
      EXPECT_EQ(c.topic, viewer->CurrentTopic().toStdString());
      // The checks below on the button and on the dialog's result need a dialog object, which a
      // run case does not return.
      continue;
    }
    QAbstractButton* help = HelpButton(dialog.get());
    ASSERT_TRUE(help);
    EXPECT_EQ("ﾍﾙﾌﾟ(&H)", help->text().toStdString());
    help->click();
    EXPECT_EQ(c.topic, viewer->CurrentTopic().toStdString());
    EXPECT_TRUE(HelpTopicExists(c.topic));
    // the index shows where the help is
    QListWidgetItem* selected = viewer->Keywords()->currentItem();
    // Fatal, because the next checks dereference the item.
    ASSERT_TRUE(selected);
    EXPECT_FALSE(selected->isHidden());
    EXPECT_EQ(c.topic, selected->data(Qt::UserRole).toString().toStdString());
    EXPECT_NE(QDialog::Accepted, dialog->result()) << "Help leaves the dialog open";
  }
  EXPECT_TRUE(boxes.empty());
}

// F1 in a dialog opens its topic; the help window takes the user's clicks
// while the dialog still runs (as a help program beside the debugger would).
TEST_F(DialogHelpTest, TheHelpWindowWorksWhileItsDialogRuns) {
  THelpViewer* viewer = HelpViewer();
  std::string topicFromDialog, topicAfterClick;
  // The call is queued before the dialog starts and runs inside the dialog's own event loop, since
  // ExecDialog does not return until the dialog ends. If no modal dialog is up, both strings stay
  // empty and the expectations at the end fail.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    QApplication::setActiveWindow(dialog);
    QTest::keyClick(dialog, Qt::Key_F1);
    topicFromDialog = viewer->CurrentTopic().toStdString();
    QPushButton* contents = nullptr;
    for (QPushButton* b : viewer->findChildren<QPushButton*>())
      if (b->text() == "目次(&C)") contents = b;
    // The click needs a native window, which exists only once the viewer has been shown; without
    // it, or without the button, topicAfterClick stays empty.
    if (contents && viewer->windowHandle()) {
      SaveGrab(viewer, "help_window_over_a_dialog");
      // through the window system, where a blocked window loses the click
      QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {},
                        contents->mapTo(viewer, contents->rect().center()));
      topicAfterClick = viewer->CurrentTopic().toStdString();
    }
    // Ends the modal loop; without this ExecDialog would not return and the test would hang.
    dialog->reject();
  });
  // With a hook set the dialog would be answered instead of run, and the timer's call would find
  // no modal dialog.
  DialogExecHook = nullptr;
  TOptDlg dialog(MainFrame);
  ExecDialog(&dialog);
  EXPECT_EQ("dialogs.html#dlg_states", topicFromDialog) << "F1 is the dialog's Help";
  EXPECT_EQ("index.html", topicAfterClick) << "the contents button took the click";
}

}  // namespace
