// The GUI tests' fixture: the real application started in a scratch
// directory with the demo's emulator configuration, boxes answered by the
// test, the heartbeat ticked by the test, grabs saved as PNG artefacts.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QObject>
#include <QRegion>
#include <QString>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "frontend/app/mdi_app.h"
#include "frontend/host/message_box.h"

class KS_Frame;
class QAction;
class QWidget;

// Collects the region of the paints a widget gets while it lives.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* widget);
  ~PaintRecorder() override;
  bool eventFilter(QObject* object, QEvent* event) override;
  QRegion region;

 private:
  QWidget* widget_;
};

// What the screen shows of a widget: its window's backing store, not a
// fresh paint as a grab makes.
QImage OnScreen(QWidget* widget);

class FrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Writes "kstdruvo.kpj" from UTF-8 lines (code page 932, CR LF, Ctrl-Z).
  void WriteProject(const std::vector<std::string>& lines);
  // The project file's bytes.
  std::string ProjectBytes() const;
  // A layout line for kind (or 14, 15) with the given rectangle, state and rank.
  static std::string LayoutLine(int kind, int left, int top, int right, int bottom, int state, int rank,
                                unsigned background = 16777215);
  // A project with every window and the settings lines.
  std::vector<std::string> StandardProject() const;

  // Starts the program with arguments (after the program name) and lets its
  // first paint run; returns StartKestram's code (-1: running).
  int Start(const std::vector<std::string>& arguments = {});
  // Lets posted events run.
  void Settle();
  // Whether the help set holds the topic ("file.html" or "file.html#anchor").
  static bool HelpTopicExists(const QString& topic);
  // Heartbeat ticks.
  void Tick(int ticks = 1);
  // Heartbeat ticks until the target stopped and the core waits for a key
  // (five seconds at the most).
  void TickUntilStopped();
  // Types a line into the core's command line.
  void TypeLine(const std::string& text);
  // Closes the frame as File > Exit does, answering the exit box.
  void Exit(int answer);
  bool FrameOpen() const;

  KS_Frame* Frame() const;
  QAction* Action(int id) const;
  bool Enabled(int id) const;
  // Saves a grab of widget as <name>.png among the test artefacts.
  QImage SaveGrab(QWidget* widget, const std::string& name) const;


 public:
  std::string dir;
  std::string savedDir;
  std::vector<BoxRecord> boxes;
  // Answers for the next boxes; OK when empty.
  std::deque<int> answers;
  std::unique_ptr<TMDIApp> app;
  std::vector<std::string> setupRuns;
  // Whether the set-up program is there (Settings > Environment).
  bool setupProgramPresent = true;
};
