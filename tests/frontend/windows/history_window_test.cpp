// The History window on the demo after a run: both views agree with TD's
// frames, the frame jump puts the asked frame on the cursor row (also from
// near the end), the line count grows to the instruction view's real count
// and the view switch starts over.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <regex>
#include <unistd.h>

#include "core/target/emulator_interface.h"
#include "core/target/target_run_state.h"
#include "core/trace/trace_history_requests.h"
#include "core/trace/trace_view.h"
#include "frontend/app/ks_frame.h"
#include "frontend/dialogs/history_dialogs.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/thistory_window.h"
#include "frontend/windows/window_table.h"
#include "platform/emulator/zyn4w32.h"
#include "tests/frontend/support/data_window_test_support.h"
#include "tests/frontend/support/output_capture.h"

namespace {

class HistoryWindow : public DataWindowTest {
 protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    StartDemo();
    ActivateWindowKind(KindHistory);
    // the activation's requests are served before anything is typed
    for (int n = 0; n < 5; ++n) Serve();
    history = dynamic_cast<THistoryWindow*>(WindowOfKind(KindHistory));
    ASSERT_TRUE(history);
  }
  // What TD prints for the typed lines (UTF-8 lines, paging prompts and
  // the range line dropped): the column header first.
  std::vector<std::string> TdLines(const std::string& command, int pages) {
    const u32 mark = OutputMarkNow();
    TypeLine(command);
    // a page ends in the "*" prompt: Enter for the next, Q at the last
    auto waiting = [&] {
      const std::string out = OutputBytesSince(mark);
      return !out.empty() && out.back() == '*';
    };
    for (int p = 0; p < pages && waiting(); ++p) TypeLine("");
    if (waiting()) TypeLine("Q");
    std::string bytes;
    for (char c : OutputBytesSince(mark))  // the symbol markers go
      if (static_cast<unsigned char>(c) < 0xFE) bytes += c;
    std::vector<std::string> lines;
    size_t start = 0;
    const std::string text = FromCp932(bytes).toStdString();
    bool header = false;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      start = end + 1;
      // tabs to the next multiple of 8, as the windows draw them
      std::string expanded;
      for (char c : line) {
        if (c != '\t') {
          expanded += c;
          continue;
        }
        do expanded += ' ';
        while (expanded.size() % 8);
      }
      line = expanded;
      while (!line.empty() && (line.back() == ' ' || line.back() == 0)) line.pop_back();
      if (line.find(" flam ") == 0) {
        if (header) continue;  // the header again on every page
        header = true;
      }
      if (!header || line.empty() || line[0] == '*' || line[0] == '>' || line.find("-----") == 0) continue;
      lines.push_back(line);
    }
    return lines;
  }
  // The window's lines from 0 (the header) on.
  std::vector<std::string> WindowLines(uint64_t count) {
    std::vector<std::string> lines;
    for (uint64_t n = 1; n <= count && n < history->LineCount; ++n) lines.push_back(Line(history, n));
    return lines;
  }
  // A run of the demo to Square, which samples the trace.
  void RunDemo() {
    TypeLine("BP Square");
    TypeLine("G");
    // a loaded machine may take a while to run it (up to 10 s)
    for (int n = 0; n < 10000 && history->Frames() == 0; ++n) {
      Serve();
      if (history->Frames() == 0) usleep(1000);
    }
    Serve();
  }
  // The attribute GetLine gives line n (not on the cursor row).
  int Attribute(uint64_t n) {
    char text[1024];
    return history->GetLine(-1, n, text, sizeof text);
  }
  THistoryWindow* history = nullptr;
};

// The frames' lines of a listing: from the first frame line ("     n ...")
// on, with the frame number.
int FrameNumberOf(const std::string& line) {
  static const std::regex frame(R"(^ +(\d+) [0-9A-F]{8} )");
  std::smatch m;
  return std::regex_search(line, m, frame) ? std::stoi(m[1]) : -1;
}

TEST_F(HistoryWindow, BothViewsListTdsFramesAfterARun) {
  EXPECT_EQ(1u, history->LineCount) << "nothing sampled yet";
  RunDemo();
  ASSERT_GT(history->Frames(), 20u);
  EXPECT_TRUE(history->InstructionView());
  // the whole instruction view, line by line, is TD L's listing
  std::vector<std::string> td = TdLines("TD L", 20);
  ASSERT_GT(td.size(), 2u) << CommandRows().back();
  EXPECT_EQ(td[0], Line(history, 0)) << "the column header";
  td.erase(td.begin());
  const std::vector<std::string> window = WindowLines(td.size() + 10);
  EXPECT_EQ(td, window);
  EXPECT_EQ(td.size() + 1, history->LineCount) << "the count grew to the real number of lines";
  EXPECT_EQ(3, Attribute(2)) << "a source line in the third colour";
  Activate(history);
  SaveGrab(history, "history_instruction_view");

  // F3: the data view, one line per frame, as TD prints it
  Key(history, Qt::Key_F3);
  Serve();
  EXPECT_FALSE(history->InstructionView());
  EXPECT_EQ(history->Frames() + 1u, history->LineCount);
  std::vector<std::string> data = TdLines("TD", 20);
  ASSERT_GT(data.size(), 2u);
  EXPECT_EQ(data[0], Line(history, 0));
  data.erase(data.begin());
  EXPECT_EQ(data, WindowLines(data.size() + 10));
  SaveGrab(history, "history_data_view");
}

TEST_F(HistoryWindow, FrameJumpPutsTheFrameOnTheCursorRow) {
  RunDemo();
  Activate(history);
  const u32 last = history->Frames() - 1;
  for (bool instructions : {true, false}) {
    if (history->InstructionView() != instructions) {
      Key(history, Qt::Key_F3);
      Serve();
    }
    for (u32 frame : {12u, 3u, last}) {
      AnswerDialog([&](QDialog* d) { d->findChild<QLineEdit*>("edit100")->setText(QString::number(frame)); });
      Key(history, Qt::Key_F6);
      Serve();
      const std::string line = Line(history, history->CursorLine());
      // the cursor is on the frame's first line: its symbol or source line
      // in the instruction view, else the frame itself
      uint64_t n = history->CursorLine();
      while (FrameNumberOf(Line(history, n)) < 0 && n + 1 < history->LineCount) ++n;
      EXPECT_EQ(static_cast<int>(frame), FrameNumberOf(Line(history, n))) << line;
      if (frame == last) {
        EXPECT_EQ(history->LineCount, history->TopLine + history->Rows()) << "the last page is full";
      }
    }
    SaveGrab(history, instructions ? "history_jump_instruction" : "history_jump_data");
  }
  // an empty number does nothing, the dialog stays
  AnswerDialog([](QDialog* d) { d->findChild<QLineEdit*>("edit100")->setText(""); });
  const uint64_t top = history->TopLine;
  Key(history, Qt::Key_F6);
  Serve();
  EXPECT_EQ(top, history->TopLine);
}

// Frame numbers are 32-bit all the way: a number above 65535 is not cut to
// its low half, and a jump beyond the trace lands on its last frame.
TEST_F(HistoryWindow, FrameNumbersAboveSixteenBitsKeepTheirValue) {
  HistFadrDialog dialog(history);
  dialog.findChild<QLineEdit*>("edit100")->setText("70000");
  dialog.findChild<QPushButton*>("ok")->click();
  ASSERT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_EQ(70000u, dialog.Frame());
  RunDemo();
  Activate(history);
  AnswerDialog([](QDialog* d) { d->findChild<QLineEdit*>("edit100")->setText("70000"); });
  Key(history, Qt::Key_F6);
  Serve();
  uint64_t n = history->CursorLine();
  while (FrameNumberOf(Line(history, n)) < 0 && n + 1 < history->LineCount) ++n;
  EXPECT_EQ(static_cast<int>(history->Frames() - 1), FrameNumberOf(Line(history, n)));
}

// The frame jump asks for a frame number: a text that is none keeps the
// dialog open with the data error; a number outside the trace lands on the
// nearest frame and the status bar says so.
TEST_F(HistoryWindow, FrameJumpTellsWhatItCannotTake) {
  RunDemo();
  Activate(history);
  const uint64_t top = history->TopLine;
  int result = -1;
  AnswerDialog([&](QDialog* d) {
    d->findChild<QLineEdit*>("edit100")->setText("abc");
    d->findChild<QPushButton*>("ok")->click();
    result = d->result();
  });
  Key(history, Qt::Key_F6);
  Serve();
  Tick();
  EXPECT_EQ(QDialog::Rejected, result) << "the dialog stays open";
  EXPECT_EQ(top, history->TopLine);
  EXPECT_EQ(ResText(2).trimmed(), Frame()->StatusText().trimmed());
  AnswerDialog([](QDialog* d) { d->findChild<QLineEdit*>("edit100")->setText("99999999"); });
  Key(history, Qt::Key_F6);
  Serve();
  Tick();
  EXPECT_EQ(ResText(133).trimmed(), Frame()->StatusText().trimmed());
  uint64_t n = history->CursorLine();
  while (FrameNumberOf(Line(history, n)) < 0 && n + 1 < history->LineCount) ++n;
  EXPECT_EQ(static_cast<int>(history->Frames() - 1), FrameNumberOf(Line(history, n)));
}

// The offset dialog shows the start frame as 0x%08X; a bad text keeps it
// open; a new start reads the listing again from its top.
TEST_F(HistoryWindow, OffsetDialogShowsAndSetsTheStartFrame) {
  RunDemo();
  QString shown;
  AnswerDialog([&](QDialog* d) {
    auto* edit = d->findChild<QLineEdit*>("edit100");
    shown = edit->text();
    edit->setText("nosuchname");
  });
  history->RunCommand(493);
  Serve();
  EXPECT_EQ("0x00000000", shown.toStdString());
  EXPECT_EQ(0u, TraceOffset);
  AnswerDialog([&](QDialog* d) { d->findChild<QLineEdit*>("edit100")->setText("5"); });
  history->RunCommand(493);
  Serve();
  EXPECT_EQ(5u, TraceOffset);
  EXPECT_EQ(0u, history->TopLine);
  EXPECT_GT(history->LineCount, 1u);
}

TEST_F(HistoryWindow, MenuTextsFollowTheViewAndTheRunState) {
  RunDemo();
  history->ChildMenu();
  history->UpdateMenu();
  EXPECT_EQ(ResText(1017) + "\tF3", history->MenuAction(478)->text());
  EXPECT_EQ(ResText(1022) + "\tF7", history->MenuAction(480)->text());
  EXPECT_EQ(0, history->CommandState(480)) << "sampling switches only while the target runs";
  EXPECT_EQ(1, history->CommandState(479));
  history->ToggleView();
  history->UpdateMenu();
  EXPECT_EQ(ResText(1016) + "\tF3", history->MenuAction(478)->text());
  // F7 while stopped does nothing
  const uint64_t count = history->LineCount;
  Activate(history);
  Key(history, Qt::Key_F7);
  Serve();
  EXPECT_EQ(count, history->LineCount);
}

// A run that samples replaces the last run's listing by the sampling
// notice; F7 while the target runs stops the sampling and lists the trace
// sampled so far at once (the target keeps running); F7 again samples anew
// and says so; F9 shows no events meanwhile. The run's end reads the trace.
TEST_F(HistoryWindow, F7WhileTheTargetRunsStopsAndRestartsTheSampling) {
  RunDemo();
  ASSERT_GT(history->LineCount, 1u);
  for (const char* line : {"A FF8020", "br ff8020", ".", "G =FF8020"}) TypeLine(line);
  ASSERT_TRUE(TargetRunState & 1);
  Serve();
  EXPECT_EQ(1u, history->LineCount) << "the last run's listing is gone";
  Activate(history);
  Serve();
  const std::string sampling = ResText(730).toStdString();
  EXPECT_EQ(sampling, Line(history, 0));
  EXPECT_EQ(1, history->CommandState(480));
  EXPECT_EQ(0, history->CommandState(478)) << "no view switch while sampling";
  EXPECT_EQ(0, history->CommandState(492)) << "nor the events";

  // the sampling has frames once the target ran a while (a loaded machine
  // may not have run an instruction yet)
  const auto runAWhile = [] {
    uint32_t since = 0, now = 0;
    ASSERT_EQ(0u, ZynGetTimer(EmulatorHandle, &since));
    for (int n = 0; n < 10000 && now < since + 100; ++n) {
      usleep(1000);
      ASSERT_EQ(0u, ZynGetTimer(EmulatorHandle, &now));
    }
  };
  runAWhile();
  Key(history, Qt::Key_F7);
  Serve();
  EXPECT_TRUE(TargetRunState & 1) << "the target runs on";
  EXPECT_EQ(1, IsTargetOrTraceStopped());
  EXPECT_GT(history->Frames(), 0u);
  EXPECT_GT(history->LineCount, 1u);
  const std::vector<std::string> rows = Rows(history);
  ASSERT_GT(rows.size(), 2u);
  EXPECT_NE(sampling, Line(history, 0));
  int branches = 0;
  for (const std::string& row : rows) branches += row.find("FF8020") != std::string::npos ? 1 : 0;
  EXPECT_GE(branches, 1) << rows[1] << " ... the loop's branch";
  history->ChildMenu();
  history->UpdateMenu();
  EXPECT_EQ(ResText(1022) + "\tF7", history->MenuAction(480)->text()) << "F7 now starts it again";
  SaveGrab(history, "history_window_trace_stopped_while_running");

  Key(history, Qt::Key_F7);
  Serve();
  EXPECT_EQ(0, IsTargetOrTraceStopped());
  EXPECT_EQ(1u, history->LineCount);
  EXPECT_EQ(sampling, Line(history, 0));
  history->UpdateMenu();
  EXPECT_EQ(ResText(1021) + "\tF7", history->MenuAction(480)->text());
  AnswerDialog([](QDialog*) {});
  Key(history, Qt::Key_F9);
  Serve();
  EXPECT_EQ(0, dialogs) << "no events dialog while the trace samples";
  SaveGrab(history, "history_window_sampling");

  // the new sampling has something to list once the target ran on a while
  runAWhile();
  TypeLine("ESC");
  for (int n = 0; n < 10000 && (TargetRunState & 1); ++n) {
    usleep(1000);
    Tick();
  }
  ASSERT_FALSE(TargetRunState & 1);
  // the stop's refresh comes with a heartbeat: a loaded machine may take a while
  for (int n = 0; n < 10000 && history->LineCount <= 1; ++n) {
    Serve();
    if (history->LineCount <= 1) usleep(1000);
  }
  EXPECT_GT(history->LineCount, 1u) << "the run's end lists the trace";
}

// F9 shows the trigger events: free running without an event; with a trace
// event the delay trigger, the event's address and access and the trace
// mode's delay.
TEST_F(HistoryWindow, F9ShowsTheTriggerEvents) {
  Activate(history);
  struct Shown {
    std::string checked;  // the checked buttons' names, in group order
    std::string address, delay;
  };
  auto open = [&] {
    Shown shown;
    AnswerDialog([&](QDialog* d) {
      EXPECT_EQ("ﾄﾘｶﾞｲﾍﾞﾝﾄ設定", d->windowTitle().toStdString());
      for (const char* group : {"group113", "group117", "group121", "group126"})
        for (QRadioButton* b : d->findChild<QWidget*>(group)->findChildren<QRadioButton*>())
          if (b->isChecked()) shown.checked += b->objectName().toStdString() + " ";
      shown.address = d->findChild<QComboBox*>("combo125")->currentText().toStdString();
      shown.delay = d->findChild<QLineEdit*>("edit128")->text().toStdString();
      SaveGrab(d, "trigger_events_dialog");
    });
    dialogs = 0;
    Key(history, Qt::Key_F9);
    Serve();
    EXPECT_EQ(1, dialogs);
    return shown;
  };
  TypeLine("TRC 100,16K,ADD");
  Shown none = open();
  EXPECT_EQ("radio114 radio118 radio122 ", none.checked) << "free run, no option, internal clock, no status";
  EXPECT_EQ("", none.address);
  EXPECT_EQ("100", none.delay);

  TypeLine("TRG Square,ex");
  Shown fetch = open();
  EXPECT_EQ("radio116 radio119 radio122 radio106 ", fetch.checked) << "delay trigger that stops the trace, fetch";
  EXPECT_EQ("Square", fetch.address);
  EXPECT_EQ("100", fetch.delay);
  SaveGrab(history, "history_window_after_events_dialog");
}

}  // namespace
